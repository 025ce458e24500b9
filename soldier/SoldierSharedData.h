// The data all soldiers share: heads, faces and glasses, and the head types.
// Stand-in: nothing is loaded yet.
#pragma once

// Releases the shared heads, faces and glasses.
void ReleaseSoldierSharedData();
// Releases the head types.
void ReleaseHeadTypes();
