// Lets the animation code read models by file name (pivots and collision-capsule models)
// through the loader slot it declares: the shape bank for shared models, a private load
// otherwise.
#pragma once

// Installs the loader; the shape bank does so when it is first used.
void RegisterShapeModelViews();
