#include "landscape/Landscape.h"

Landscape *GLandscape = nullptr;

Landscape::Landscape(Engine *, World *) {}

Landscape::~Landscape() {}
