// Queries and small helpers over the landscape's cell grids: the material and texture of a
// cell, the environment byte, the editor's selection published to scripts, the large
// objects around a cell and stateless random values.
#include "landscape/Landscape.h"

#include "core/AppFrameFunctions.h"
#include "core/Random.h"
#include "textures/TexMaterial.h"
#include "script/GameDataNamespace.h"
#include "script/GameValue.h"
#include "script/commands/GameDataObject.h"
#include "world/World.h"


namespace CellQueriesDetail
{
// The script variable that holds the editor's selection.
constexpr const char *SelectionVariable = "jnq_zelkomat_selection";
} // namespace CellQueriesDetail

TexMaterial *Landscape::CellMaterial(int32_t z, int32_t x) const
{
  if (!IsInsideLand(x, z))
    return _outsideMaterial.GetRef();
  return GetTerrainMaterial(_textureIndex.Get(x, z));
}

void Landscape::SetCellTexture(int32_t x, int32_t z, int32_t index)
{
  if (!IsInsideLand(x, z) || index < 0 || index >= _terrainMaterials.Size() || !_terrainMaterials[index])
  {
    LogLine("Bad Texture on (%d,%d) ID %d", int(x), int(z), int(index));
    return;
  }
  _textureIndex.Set(x, z, uint16_t(index));
}

int32_t Landscape::TextureRunLength(int32_t x, int32_t zStart, int32_t stage) const
{
  if (!IsInsideLand(x, zStart) || stage < 0 || stage >= TexMaterial::MaxStages)
    return 0;
  auto stageTexture = [&](int32_t z) -> const Texture *
  {
    const TexMaterial *material = CellMaterial(z, x);
    return material ? material->GetStageTexture(stage) : nullptr;
  };
  const Texture *first = stageTexture(zStart);
  int32_t run = 1;
  for (int32_t z = zStart - 1; z >= 0 && stageTexture(z) == first; z--)
    run++;
  return run;
}

void Landscape::SetCellByte(int32_t x, int32_t z, uint8_t value)
{
  if (IsInsideLand(x, z))
    _envTypes.Set(x, z, value);
}

void Landscape::SetSelectionVariable(const GameValue &array)
{
  GameDataNamespace *space = _world ? _world->GetMissionNamespace() : nullptr;
  if (space)
    space->VarSet(CellQueriesDetail::SelectionVariable, array, true);
}

void Landscape::PublishEditorSelection(const AutoArray<int32_t> &selection)
{
  // The scene has no editor drag or selection arrow on the server: the array alone.
  GameArrayType items;
  items.Reserve(selection.Size(), selection.Size());
  for (int32_t i = 0; i < selection.Size(); i++)
    if (Object *object = GetObject(selection[i]))
      items.Add(GameValueOfObject(object));
  SetSelectionVariable(GameValue(items));
}

void Landscape::CollectLargeObjectsAround(int32_t x, int32_t z, ObjectList &out)
{
  auto clamp = [&](int32_t v) { return v < 0 ? 0 : (v > _landRangeMask ? _landRangeMask : v); };
  // Clamped bounds: a cell on the edge is visited once.
  for (int32_t cz = clamp(z - 1); cz <= clamp(z + 1); cz++)
    for (int32_t cx = clamp(x - 1); cx <= clamp(x + 1); cx++)
    {
      const ObjectListFull *peek = PeekCellList(cx, cz);
      // Bit 14 of the cell word is the roadway bit: the cells that may hold walkable objects.
      bool wanted = peek ? peek->_nRoadways > 0 : (_cellInfo.Get(cx, cz) & CellInfoHasRoadway) != 0;
      if (!wanted)
        continue;
      ObjectListLock lock = LockObjectList(cx, cz, LockLoad);
      const ObjectListFull *list = lock.GetList();
      for (int32_t i = 0; list && i < list->Size(); i++)
        if (ObjectListFull::IsLargeObject((*list)[i].GetRef()))
          out.Add((*list)[i]);
    }
}

float Landscape::RandomAt(int32_t a, int32_t b, int32_t c)
{
  return RandomGenerator::RandomValueHashed(RandomGenerator::MixIntegers(a, b, c));
}

int32_t Landscape::FindInt(const AutoArray<int32_t> &array, int32_t value)
{
  for (int32_t i = 0; i < array.Size(); i++)
    if (array[i] == value)
      return i;
  return -1;
}
