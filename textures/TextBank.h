// The core textures and materials: plain fill and line textures, user-interface cursors,
// window pieces, compass, side signs and flags, flare textures, and six built-in materials,
// loaded once at start-up and released at shut-down. Other code reads them by fixed index.
#pragma once

#include "core/AutoArray.h"
#include "core/Links.h"
#include "textures/TexMaterial.h"
#include "textures/TexMaterialBank.h"
#include "textures/Texture.h"

#include <cstdint>

// Entries of the core texture table that the preload fills.
inline constexpr int32_t CoreTextureCount = 55;
// Index of the default texture, and of the first of the sixteen flare masks.
inline constexpr int32_t CoreTextureDefault = 4;
inline constexpr int32_t CoreTextureFlareFirst = 39;
inline constexpr int32_t CoreTextureFlareCount = 16;
// Number of built-in materials.
inline constexpr int32_t CoreMaterialCount = 6;

// The core texture table (entries may be null; entry 0 always is), and the built-in materials.
RefArray<Texture> &PreloadedTextures();
RefArray<TexMaterial> &CoreMaterials();
// A weak link to the default texture (entry 4); empty before the preload.
LLink<Texture> &DefaultTextureLink();

// Creates the core materials, then preloads the core textures (all of them when full).
void PreloadCoreData(bool full);
// Fills the table from the core config: once; later calls change nothing.
void PreloadCoreTextures(RefArray<Texture> &textures, bool full);
// Makes the material bank and builds the six core materials.
void CreateCoreMaterials();
// A core material; null past the end.
TexMaterial *GetCoreMaterial(int32_t index);
// Entry index of the core texture table; null past the end.
Texture *GetPreloadedTexture(int32_t index);
// The texture of a name from the table, or loaded and appended to it (kept for the run).
Texture *FindOrLoadPreloadedTexture(const InternedString &name);
// Releases the core materials and textures and deletes the idle materials.
void ReleaseCoreData();
