// Fuzz target for reading world files: any bytes are read as a world file into a landscape,
// which must stay consistent: square power-of-two grids within their limits, every height
// finite, every object in the cell its identifier names, offsets inside the data, clutter
// grids of the terrain's size and texture indexes inside the texture table.
#include "ai/path/RoadNet.h"
#include "files/QIStream.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  Landscape land(nullptr, nullptr);
  QIStrStream in(data, size);
  land.LoadWorldStream(in, nullptr);
  int32_t range = land.GetLandRange();
  FuzzCheck(range > 0 && range <= Landscape::MaxLandRange && (range & (range - 1)) == 0);
  int32_t terrain = land.GetTerrainRange();
  FuzzCheck(terrain >= range && terrain <= Landscape::MaxTerrainRange && (terrain & (terrain - 1)) == 0);
  FuzzCheck(terrain <= range * Landscape::MaxTerrainPerLand);
  for (int32_t z = 0; z < terrain; z++)
    for (int32_t x = 0; x < terrain; x++)
      FuzzCheck(std::isfinite(land.GetHeight(x, z)));
  FuzzCheck(std::isfinite(land.SurfaceY(1e9f, -1e9f)));
  int32_t vertices = terrain * terrain;
  FuzzCheck(land.GetClutterCoverage().Size() == 0 || land.GetClutterCoverage().Size() == vertices);
  FuzzCheck(land.GetClutterTypes().Size() == 0 || land.GetClutterTypes().Size() == vertices);
  int32_t textures = land.GetTextureNames().Size();
  for (int32_t z = 0; z < range; z++)
    for (int32_t x = 0; x < range; x++)
    {
      const ObjectList &list = land.GetObjects(x, z);
      for (int32_t i = 0; i < list.Size(); i++)
      {
        int32_t id = list[i]->GetObjectId();
        FuzzCheck(StaticObjectIdX(id) == x && StaticObjectIdZ(id) == z && land.GetObject(id) == list[i].GetRef());
      }
      if (land.IsStreamingObjects() && !land.IsWorldLoadFailed())
      {
        int32_t index = land.GetTextureIndexGrid().Get(x, z);
        FuzzCheck(index == 0 || index < textures);
        int32_t offset = land.GetObjectOffsets().Get(x, z);
        FuzzCheck(offset == -1 || offset < 0 || (offset <= land.GetObjectsEnd() && int64_t(offset) <= int64_t(size)));
        int32_t mapOffset = land.GetMapObjectOffsets().Get(x, z);
        FuzzCheck(mapOffset < 0 || (mapOffset <= land.GetMapObjectsEnd() && int64_t(mapOffset) <= int64_t(size)));
      }
    }
  if (land.IsStreamingObjects())
    FuzzCheck(land.GetRoadNet() != nullptr && land.GetObjectsEnd() <= int64_t(size) &&
              land.GetMapObjectsEnd() <= int64_t(size));
  return 0;
}
