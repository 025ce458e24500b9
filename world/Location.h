// Location, a named place of the map (towns, hills, areas) that scripts and the AI refer to.
// Stand-in: a name, a type and a position; no area, drawing or config classes yet.
#pragma once

#include "config/archive/SerializeClass.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

#include <cstdint>

class Location : public RefCount, public SerializeClass
{
public:
  Location() = default;
  Location(const RefString &name, const RefString &type, const Vector3P &position)
      : _name(name), _type(type), _position(position)
  {
  }
  // "name", "type" and "position".
  int32_t Serialize(ParamArchive &archive) override;

  RefString _name;        // the location's name
  RefString _type;        // the location's class
  Vector3P _position;     // the location's position in metres
  int32_t _archiveId = 0; // the number links use while saving: the complement of its index
};
