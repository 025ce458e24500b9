// The shape bank: models shared by file name, with the scene's core shapes.
// Stand-in: no shape is loaded yet.
#pragma once

// Frees the shapes that nothing uses any more.
void ShapeBankCleanUnused();
// Releases the scene's core shapes and lets the shape bank free its shapes.
void ReleaseCoreShapes();
