#include "world/Location.h"

#include "config/GameConfig.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "config/archive/ParamArchive.h"
#include "core/StringFunctions.h"

#include <cmath>

namespace LocationFile
{
// The types read from CfgLocationTypes so far.
AutoArray<Ref<LocationType>> &LoadedTypes()
{
  static AutoArray<Ref<LocationType>> types;
  return types;
}

// The draw style of a "drawStyle" value.
int32_t DrawStyleOf(const char *text)
{
  static const char *const names[LocationDrawStyleCount] = {"icon", "area", "mount", "name"};
  for (int32_t i = 0; i < LocationDrawStyleCount; i++)
    if (StrICmp(text, names[i]) == 0)
      return i;
  return LocationDrawIcon;
}

// A coordinate rounded to whole metres (ties to even), saturated into the int32 range.
int32_t RoundedMetre(float value)
{
  if (!(value == value))
    return 0;
  float rounded = std::nearbyint(value);
  if (rounded >= 2147483520.0f)
    return 2147483520;
  if (rounded <= -2147483520.0f)
    return -2147483520;
  return int32_t(rounded);
}
} // namespace LocationFile

Ref<LocationType> FindLocationType(const char *name)
{
  using namespace LocationFile;
  if (!name || !*name)
    return Ref<LocationType>();
  AutoArray<Ref<LocationType>> &types = LoadedTypes();
  for (const Ref<LocationType> &type : types)
    if (StrICmp(type->_name.Text(), name) == 0)
      return type;
  ParamEntryHandle all = GetGameConfig().FindEntry("CfgLocationTypes");
  if (!all || !all->IsClass())
    return Ref<LocationType>();
  ParamEntryHandle cls = all->FindEntry(name);
  if (!cls || !cls->IsClass())
    return Ref<LocationType>();
  Ref<LocationType> type(new LocationType());
  type->_name = cls->GetName();
  // An importance that is no finite number would spoil every sort of locations: 0.
  if (ParamEntryHandle importance = cls->FindEntry("importance"))
    type->_importance = std::isfinite(importance->GetFloat()) ? importance->GetFloat() : 0.0f;
  if (ParamEntryHandle style = cls->FindEntry("drawStyle"))
    type->_drawStyle = DrawStyleOf(style->GetValue().Text());
  types.Add(type);
  return type;
}

void ClearLocationTypes() { LocationFile::LoadedTypes().Clear(); }

Location::Location(LocationType *type, float x, float z, float radiusA, float radiusB, float angle)
    : _position(x, 0, z), _locationType(type), _radiusA(radiusA), _radiusB(radiusB), _angle(angle)
{
  if (type)
    _type = type->_name;
}

int32_t Location::Serialize(ParamArchive &archive)
{
  if (int32_t result = archive.SerializeStringDefCStr("name", _name, 1, ""))
    return result;
  if (int32_t result = archive.SerializeStringDefCStr("type", _type, 1, ""))
    return result;
  return archive.SerializePointDef("position", _position, 1, Vector3P(0, 0, 0));
}

void LocationIndex::Add(Location *location)
{
  if (!location)
    return;
  int32_t x = LocationFile::RoundedMetre(location->_position.x);
  int32_t z = LocationFile::RoundedMetre(location->_position.z);
  LocationsItem *bucket = nullptr;
  for (int32_t i = _items.Size() - 1; i >= 0 && !bucket; i--)
    if (_items[i]._x == x && _items[i]._z == z)
      bucket = &_items[i];
  if (!bucket)
  {
    bucket = &_items.Append();
    bucket->_x = x;
    bucket->_z = z;
  }
  bucket->_locations.Add(Ref<Location>(location));
  _count++;
}

void LocationIndex::CollectOfType(const LocationType *type, AutoArray<Ref<Location>> &out) const
{
  if (!type)
    return;
  for (const LocationsItem &item : _items)
    for (const Ref<Location> &location : item._locations)
      if (location->_locationType &&
          (location->_locationType.GetRef() == type || location->_locationType->_name == type->_name))
        out.Add(location);
}

void LocationIndex::CollectByDrawStyle(AutoArray<Ref<Location>> out[LocationDrawStyleCount]) const
{
  for (const LocationsItem &item : _items)
    for (const Ref<Location> &location : item._locations)
    {
      const LocationType *type = location->_locationType.GetRef();
      if (type && type->_drawStyle >= 0 && type->_drawStyle < LocationDrawStyleCount)
        out[type->_drawStyle].Add(location);
    }
}

void LocationIndex::Clear()
{
  _items.Clear();
  _count = 0;
}
