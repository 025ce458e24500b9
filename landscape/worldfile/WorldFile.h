// The current world file format ("OPRW", versions 3 and 15 to 24): the names its reader
// and writer share with the tests, the cell loaders and the content generator. The reader
// and the writer are members of the landscape (Landscape::LoadWorld, LoadWorldStream,
// SaveWorld, SerializeWorld).
#pragma once

#include <cstdint>

class Object;
class RefString;
class SerializeBinStream;
struct Vector3P;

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

// The writer's encoders of the file's pieces, shared by everything that writes world files.
// The header: magic, version, the land and terrain ranges (each twice) and, from version
// 15 on, the land cell size in metres.
void WorldFileSaveHeader(SerializeBinStream &f, int32_t version, int32_t landRange, int32_t terrainRange,
                         float landGrid);
// The mount section: the count, then x, y, z of each position in metres.
void WorldFileSaveMounts(SerializeBinStream &f, const Vector3P *mounts, int32_t count);
// One entry of the texture table: the name and the separator byte (0 in version 24, 1 in
// version 3).
void WorldFileSaveTextureName(SerializeBinStream &f, const char *name, uint8_t separator);
// One entity record: class name, model name, position, identifier.
void WorldFileSaveEntityRecord(SerializeBinStream &f, const char *className, const char *model,
                               const Vector3P &position, int32_t id);
// One object record: plain ID, model index, the 12 values of the transform (orientation
// rows, then position) and, when withFlags, the shape flags (a terminator, an ID below 0,
// has none; version 3 records have none).
void WorldFileSaveObjectRecord(SerializeBinStream &f, int32_t plainId, int32_t model, const float transform[12],
                               bool withFlags, int32_t shapeFlags);
