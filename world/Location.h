// Location, a named place of the map (towns, hills, areas) that scripts and the AI refer to;
// LocationType, its class from CfgLocationTypes; LocationIndex, the landscape's container
// of the locations of the loaded world, grouped in buckets by their rounded position.
// Stand-in: no drawing of locations; the index keeps its buckets in one array and walks
// them in the order they were made.
#pragma once

#include "config/archive/SerializeClass.h"
#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

#include <cstdint>

// How the locations of a type are drawn on the map; the spacing of locations is computed
// per draw style.
enum LocationDrawStyle : int32_t
{
  LocationDrawIcon = 0,
  LocationDrawArea = 1,
  LocationDrawMount = 2,
  LocationDrawName = 3,
  LocationDrawStyleCount = 4,
};

// A class of CfgLocationTypes: its name, importance and draw style.
class LocationType : public RefCount
{
public:
  RefString _name;        // the class name
  float _importance = 0;  // added to the importance of every location of the type
  int32_t _drawStyle = LocationDrawIcon; // one of LocationDrawStyle
};

// The location type of the class CfgLocationTypes >> name (its "importance", 0 when
// missing, and its "drawStyle": "icon", "area", "mount" or "name" in any case, "icon"
// otherwise); null when the config has no such class. Types are read once and kept until
// ClearLocationTypes.
Ref<LocationType> FindLocationType(const char *name);
// Forgets the types read (the next lookup reads the config again); locations keep theirs.
void ClearLocationTypes();

// One spoken form of a location's name: its class name and its words.
struct LocationSpeechVariant
{
  using RelocatableTag = void; // handles only
  RefString _name;
  AutoArray<InternedString> _speech;
};

class Location : public RefCount, public SerializeClass
{
public:
  // The side of a location that belongs to nobody.
  static constexpr int32_t NoSide = 4;

  Location() = default;
  Location(const RefString &name, const RefString &type, const Vector3P &position)
      : _name(name), _type(type), _position(position)
  {
  }
  // A location of the type at (x, z) with its half-axes in metres and its angle in radians.
  Location(LocationType *type, float x, float z, float radiusA, float radiusB, float angle);
  // "name", "type" and "position".
  int32_t Serialize(ParamArchive &archive) override;

  RefString _name;        // the location's text
  RefString _type;        // the location's class name
  Vector3P _position;     // the location's position in metres (y: its height)
  int32_t _archiveId = 0; // the number links use while saving: the complement of its index
  Ref<LocationType> _locationType; // the type, or null when its name is not a known type
  float _radiusA = 0;     // first half-axis, metres
  float _radiusB = 0;     // second half-axis, metres
  float _angle = 0;       // orientation in radians, [0, 2 pi)
  AutoArray<InternedString> _speech;              // the spoken words of the name
  AutoArray<LocationSpeechVariant> _speechVariants; // other spoken forms
  float _importance = 0;  // larger is more important (sorting, label thinning)
  float _spacing = 0;     // metres to the nearest more important location of its draw style
  int32_t _side = NoSide; // the side the location belongs to
};

// The locations of one rounded position (whole metres).
struct LocationsItem
{
  using RelocatableTag = void; // numbers and handles
  int32_t _x = 0, _z = 0;      // the rounded position
  AutoArray<Ref<Location>> _locations; // in the order they were added
};

// The landscape's container of locations.
class LocationIndex
{
public:
  LocationIndex() = default;
  LocationIndex(const LocationIndex &) = delete;
  LocationIndex &operator=(const LocationIndex &) = delete;

  // Enters location under its position rounded to whole metres: into the bucket of that
  // position when there is one, else into a new bucket.
  void Add(Location *location);
  // Appends every location whose type is type (compared by name).
  void CollectOfType(const LocationType *type, AutoArray<Ref<Location>> &out) const;
  // Appends every location to the array of its type's draw style (locations without a type
  // are left out).
  void CollectByDrawStyle(AutoArray<Ref<Location>> out[LocationDrawStyleCount]) const;
  // Releases every bucket and its locations.
  void Clear();
  // Rebuilds the lookup after a run of additions (the buckets are looked up directly).
  void Optimize() {}
  // Whether no location is held, and how many are.
  bool IsEmpty() const { return _count == 0; }
  int32_t Count() const { return _count; }
  // The buckets, in the order they were made.
  const AutoArray<LocationsItem> &GetItems() const { return _items; }

private:
  AutoArray<LocationsItem> _items; // the buckets
  int32_t _count = 0;              // locations in all buckets
};
