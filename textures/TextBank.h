// The texture banks: textures shared by name, opened on first use and kept in a cache of
// released textures.
// Stand-in: the engine owns the one texture bank; there are no core textures to set up or
// release yet.
#pragma once

// Sets up the texture banks once the world exists.
void SetupTextureBanks();
// Releases the textures of the texture banks.
void ReleaseTextureBanks();
