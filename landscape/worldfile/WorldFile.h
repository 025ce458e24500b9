// The current world file format ("OPRW", versions 3 and 15 to 24): the names its reader
// shares with the tests and the cell loaders. The reader itself is a member of the
// landscape (Landscape::LoadWorld, LoadWorldStream, SerializeWorld).
#pragma once

#include <cstdint>

class Object;

// The magic of a world file: the bytes "OPRW" read as a little-endian 32-bit value.
constexpr int32_t WorldFileMagic = 0x5752504F;
// Reports of bad texture indexes per load; the rest are counted in one line.
constexpr int32_t WorldFileMaxTextureReports = 16;

// Parses a layered texture name "p_X-Z_..." (first byte 'p', second '_', sixth '-',
// tenth '_'): X and Z are the decimal numbers starting at the third and seventh byte,
// variants the count of 'n' from the tenth byte up to the first '.' (or the end); the
// result is the count of '_' in that stretch (the layers), -1 for a name of another shape.
int32_t ParseLayerTextureName(const char *name, int32_t &x, int32_t &z, int32_t &variants);

// The local date that the reader's December model swap looks at (month 1 to 12, day of
// the month); tests put their own in place. Answers the source in place before.
using WorldFileDateSource = void (*)(int32_t &month, int32_t &day);
WorldFileDateSource SetWorldFileDateSource(WorldFileDateSource source);

// The bits an object adds to its cell's flags byte in a written world file: 4 for a road
// object, else by its model's class: 16 "house", 8 "forest", 0 for "road" (logged as a
// late road detection), the bushes, trees or no class, 3 for any other; 0 without a model.
uint8_t WorldFileCellFlags(const Object *object);
