#include "shapes/ShapeBank.h"

void ShapeBankCleanUnused() {}

void ReleaseCoreShapes() {}
