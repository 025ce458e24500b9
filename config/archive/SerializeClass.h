// SerializeClass, the interface of every object that saves and loads itself through an archive.
#pragma once

#include <cstdint>

class ParamArchive;

// A saveable object: one operation serves both directions.
class SerializeClass
{
public:
  virtual ~SerializeClass() = default;
  // True when the object holds nothing worth saving (SerializeObjectDef then writes nothing).
  virtual bool IsDefaultValue(ParamArchive &archive) const
  {
    (void)archive;
    return false;
  }
  // Writes or reads the members through archive; 0 or a result code.
  virtual int32_t Serialize(ParamArchive &archive) = 0;
  // Sets the defaults when SerializeObjectDef finds no class to read.
  virtual void LoadDefaultValues(ParamArchive &archive) { (void)archive; }
};

// Lends the SerializeClass interface to an object whose Serialize is not virtual (values
// and positions that are copied too often to carry a table of virtual operations).
template <class T> class SerializeMember : public SerializeClass
{
public:
  explicit SerializeMember(T &object) : _object(object) {}
  int32_t Serialize(ParamArchive &archive) override { return _object.Serialize(archive); }

private:
  T &_object; // the object that reads and writes itself
};
