// Fuzz target for the streamed object lists: the input gives a world file's version, the
// relative record offsets of its 4 x 4 cells and its objects block; the file is built
// around them and every cell is checked for typed objects, asked for its data, locked in
// both loading modes and released, then the cache gives everything back. Every object must
// sit in the cell its identifier names, locks must balance, and nothing may stay loaded.
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"
#include "shapes/TimeBudget.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"
#include "tests/support/StreamedWorldBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace ObjectListLoadFuzz
{

constexpr int32_t Range = 4;
constexpr size_t OffsetBytes = size_t(Range) * Range * 4;

int32_t ReadInt(const uint8_t *data)
{
  return int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24);
}

void CheckList(Landscape &land, const ObjectListLock &lock, int32_t x, int32_t z)
{
  const ObjectListFull *list = lock.GetList();
  if (!list)
    return;
  FuzzCheck(!lock.IsLocked() || list->_lockCount >= 1);
  for (int32_t i = 0; i < list->Size(); i++)
  {
    int32_t id = (*list)[i]->GetObjectId();
    FuzzCheck(id < 0 && StaticObjectIdX(id) == x && StaticObjectIdZ(id) == z);
    Vector3P p = (*list)[i]->WorldPosition();
    FuzzCheck(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  (void)land;
}

} // namespace ObjectListLoadFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace ObjectListLoadFuzz;
  static SilentAppFrame frame;
  if (size < 1)
    return 0;
  WorldFileWriter w;
  w._version = 15 + data[0] % 10;
  w._landRange = Range;
  w._terrainRange = Range;
  w._landGrid = 50;
  w._models = {"data3d\\house.p3d", "", "data3d\\tree one.p3d"};
  w._objectOffsets.assign(size_t(Range) * Range, -1);
  for (size_t i = 0; i < size_t(Range) * Range && 1 + 4 * i + 4 <= size; i++)
    w._objectOffsets[i] = ReadInt(data + 1 + 4 * i);
  if (size > 1 + OffsetBytes)
    w._objectsBlock.assign(reinterpret_cast<const char *>(data) + 1 + OffsetBytes, size - 1 - OffsetBytes);

  Landscape land(nullptr, nullptr);
  Landscape *previous = GLandscape;
  GLandscape = &land;
  GTimeBudget.Reset(1.0f);
  LoadStreamedWorld(land, w.Bytes());
  for (int32_t z = 0; z < Range; z++)
    for (int32_t x = 0; x < Range; x++)
    {
      land.CellHasTypedObjects(x, z);
      int64_t start = -1, end = -1;
      land.GetCellRecordRange(x, z, start, end);
      FuzzCheck(start >= end || (start >= 0 && end <= land.GetObjectsEnd()));
      land.PreloadObjectListData(1, x, z, start, end);
      {
        ObjectListLock ready = land.LockObjectList(x, z, Landscape::LockIfReady);
        CheckList(land, ready, x, z);
        ObjectListLock lock = land.LockObjectList(x, z, Landscape::LockLoad);
        CheckList(land, lock, x, z);
        FuzzCheck(!lock.IsLocked() || lock.GetList()->_lockCount == 1 + (ready.IsLocked() ? 1 : 0));
      }
      FuzzCheck(!land.PeekCellList(x, z) || land.PeekCellList(x, z)->_lockCount == 1);
    }
  while (land.GetObjectListCache().FreeOneItem() > 0)
    ;
  for (int32_t z = 0; z < Range; z++)
    for (int32_t x = 0; x < Range; x++)
      FuzzCheck(land.PeekCellList(x, z) == nullptr);
  GLandscape = previous;
  return 0;
}
