#include "app/engine/Engine.h"

Engine *GEngine = nullptr;
