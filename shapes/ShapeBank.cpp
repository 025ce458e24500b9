#include "shapes/ShapeBank.h"

#include "shapes/LODShape.h"

void ShapeBankCleanUnused() {}

void ReleaseCoreShapes() {}

Ref<LODShape> ShapeBankNew(const char *, int32_t) { return Ref<LODShape>(); }
