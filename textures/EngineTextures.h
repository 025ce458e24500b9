// The engine's table of its own textures (white, default detail, thick lines, ...), indexed
// by fixed numbers: the core textures preloaded at start-up.
#pragma once

#include <cstdint>

class Texture;

// The index of the texture of thick lines.
constexpr int32_t EngineTextureThickLine = 6;

// The engine texture at index, or null.
Texture *GetEngineTexture(int32_t index);
