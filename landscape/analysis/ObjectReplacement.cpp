// Object replacement from the world class's "ReplaceObjects", the "Mount" locations at the
// peaks of the height grid, and the spacing of the locations of one draw style.
#include "landscape/Landscape.h"

#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/Progress.h"
#include "core/QSort.h"
#include "shapes/ShapeBank.h"

#include <cmath>

namespace ObjectReplacementFile
{
// The shape flags of the world's static objects, used for the models of a replacement.
constexpr int32_t StaticShapeFlags = 2;
// Spacing of the most important location of a draw style: the root of the largest float.
constexpr float NoSpacingLimit = 3.4028235e38f;

// One entry of "ReplaceObjects".
struct ObjectReplacement
{
  using RelocatableTag = void; // handles and a flag
  Ref<LODShapeWithShadow> _replaced;
  AutoArray<Ref<LODShapeWithShadow>> _with;
  bool _centred = false;
};

int32_t RoundedCoordinate(float value)
{
  if (!(value == value))
    return 0;
  float rounded = std::nearbyint(value);
  return rounded >= 2147483520.0f ? 2147483520 : (rounded <= -2147483520.0f ? -2147483520 : int32_t(rounded));
}

float LocationHash(const Location *location)
{
  return Landscape::RandomAt(RoundedCoordinate(location->_position.x), RoundedCoordinate(location->_position.z), 0);
}
} // namespace ObjectReplacementFile

int32_t CompareLocationsByImportance(const Location *a, const Location *b)
{
  using namespace ObjectReplacementFile;
  float v = b->_importance - a->_importance;
  if (v == 0)
    v = LocationHash(b) - LocationHash(a);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

void Landscape::ReplaceObjects(const char *worldName)
{
  using namespace ObjectReplacementFile;
  ClearNonPrimaryIds();
  ParamEntryHandle worlds = GetGameConfig() >> "CfgWorlds";
  if (!worlds || !worlds->IsClass())
    return;
  ParamEntryHandle world = *worlds >> worldName;
  if (!world || !world->IsClass())
    return;
  ParamEntryHandle list = world->FindEntry("ReplaceObjects");
  if (!list || !list->IsClass() || list->GetEntryCount() == 0)
    return;
  AutoArray<ObjectReplacement> records;
  for (int32_t i = 0; i < list->GetEntryCount(); i++)
  {
    ParamEntryHandle entry = list->GetEntry(i);
    if (!entry || !entry->IsClass())
      continue;
    ObjectReplacement &record = records.Append();
    if (ParamEntryHandle replace = *entry >> "replace"; replace && !replace->IsError())
      record._replaced = GShapeBank().New(replace->GetValue().Text(), StaticShapeFlags);
    ParamEntryHandle with = *entry >> "with";
    for (int32_t k = 0; with && with->IsArray() && k < with->GetSize(); k++)
      if (Ref<LODShapeWithShadow> shape = GShapeBank().New((*with)[k].GetValue().Text(), StaticShapeFlags))
        record._with.Add(shape);
    if (ParamEntryHandle center = entry->FindEntry("center"))
      record._centred = center->GetBool();
  }
  const float L = _landGrid;
  for (int32_t z = 0; z < _landRange; z++)
  {
    GlobalAlive();
    Progress::Refresh();
    for (int32_t x = 0; x < _landRange; x++)
    {
      ObjectListFull *cell = _objectLists.Get(x, z);
      if (!cell)
        continue;
      // The list changes underneath: walk a copy.
      ObjectList objects;
      for (int32_t i = 0; i < cell->Size(); i++)
        objects.Add((*cell)[i]);
      for (const Ref<Object> &object : objects)
      {
        LODShape *shape = object ? object->GetShape() : nullptr;
        if (!shape)
          continue;
        const ObjectReplacement *record = nullptr;
        for (int32_t r = 0; r < records.Size() && !record; r++)
          if (records[r]._replaced.GetRef() == shape)
            record = &records[r];
        if (!record)
          continue;
        const int32_t plainId = object->GetPlainId();
        const Matrix3P orientation = object->GetFrame().Orientation();
        const Vector3P position = object->WorldPosition();
        cell = _objectLists.Get(x, z);
        for (int32_t i = 0; cell && i < cell->Size(); i++)
          if ((*cell)[i].GetRef() == object.GetRef())
          {
            cell->Remove(i);
            break;
          }
        if (cell && cell->Size() == 0 && cell->_lockCount == 0)
          _objectLists.Set(x, z, nullptr);
        for (int32_t k = 0; k < record->_with.Size(); k++)
        {
          LODShapeWithShadow *replacement = record->_with[k].GetRef();
          int32_t newPlainId = k == 0 ? plainId : ++_lastObjectID;
          int32_t id = NewObjectId(newPlainId, x, z);
          if (id == 0)
            continue;
          Ref<Object> added(new Object(id));
          added->SetPlainId(newPlainId);
          added->SetShape(replacement);
          if (record->_centred)
          {
            float cx = float(x) * L + L * 0.5f, cz = float(z) * L + L * 0.5f;
            added->SetPosition(Vector3P(cx, SurfaceY(cx, cz), cz) + orientation * replacement->_boundingCenter);
            added->SetOrientation(M3Identity);
          }
          else
          {
            added->SetPosition(position - orientation * shape->_boundingCenter +
                               orientation * replacement->_boundingCenter);
            added->SetOrientation(orientation);
          }
          added->SetKind(1);
          // Entered in the cell its identifier encodes, so that the lookup by identifier
          // finds it even when its new position lies in a neighbour cell.
          CellList(x, z).Add(added);
        }
      }
    }
  }
}

void Landscape::FindMounts()
{
  Ref<LocationType> type = FindLocationType("Mount");
  if (!type)
    ReportLine("No location type Mount: no mounts are marked");
  const int32_t n = _terrainRange;
  for (int32_t i = 1; type && i <= n - 2; i++)
    for (int32_t j = 1; j <= n - 2; j++)
    {
      const float *row = &_heights[i * n];
      const float *below = row - n, *above = row + n;
      float h = row[j];
      if (!(h > 0))
        continue;
      if (!(h > below[j - 1] && h > below[j] && h > below[j + 1] && h > row[j - 1]))
        continue;
      if (!(h >= row[j + 1] && h >= above[j - 1] && h >= above[j] && h >= above[j + 1]))
        continue;
      Ref<Location> mount(new Location(type.GetRef(), float(j) * _terrainGrid, float(i) * _terrainGrid, 0, 0, 0));
      mount->_position.y = h;
      mount->_importance = h;
      _locations.Add(mount.GetRef());
    }
  _locations.Optimize();
  UpdateLocationSpacing();
}

void Landscape::AddMountLocations()
{
  Ref<LocationType> type = FindLocationType("Mount");
  for (int32_t i = 0; type && i < _mounts.Size(); i++)
  {
    const Vector3P &at = _mounts[i];
    Ref<Location> mount(new Location(type.GetRef(), at.x, at.z, 0, 0, 0));
    mount->_position.y = at.y;
    mount->_importance = at.y;
    _locations.Add(mount.GetRef());
  }
  _locations.Optimize();
  UpdateLocationSpacing();
}

void Landscape::UpdateLocationSpacing()
{
  using namespace ObjectReplacementFile;
  AutoArray<Ref<Location>> styles[LocationDrawStyleCount];
  if (_locations.IsEmpty())
    return;
  _locations.CollectByDrawStyle(styles);
  for (AutoArray<Ref<Location>> &style : styles)
  {
    QSortRefs(style.Data(), style.Size(),
              [](const Ref<Location> &a, const Ref<Location> &b)
              { return CompareLocationsByImportance(a.GetRef(), b.GetRef()); });
    for (int32_t i = 0; i < style.Size(); i++)
    {
      Location *location = style[i].GetRef();
      float d = NoSpacingLimit;
      for (int32_t k = 0; k < i; k++)
      {
        float dx = style[k]->_position.x - location->_position.x;
        float dz = style[k]->_position.z - location->_position.z;
        float d2 = dx * dx + dz * dz;
        d = d2 < d ? d2 : d;
      }
      location->_spacing = std::sqrt(d);
    }
  }
}
