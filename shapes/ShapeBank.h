// The shape bank: models shared by file name, with the scene's core shapes.
// Stand-in: no shape is loaded yet.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class LODShape;

// Frees the shapes that nothing uses any more.
void ShapeBankCleanUnused();
// Releases the scene's core shapes and lets the shape bank free its shapes.
void ReleaseCoreShapes();
// The shape of the model file name, loaded when absent; null when it cannot be loaded
// (always yet: no model format is read).
Ref<LODShape> ShapeBankNew(const char *name, int32_t flags);
