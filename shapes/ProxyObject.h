// ProxyObject: a placed reference from a level to another model (a proxy face turned into
// a transform and a model name), and its record in the binarized model file.
#pragma once

#include "core/Matrix4P.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class SerializeBinStream;

class ProxyObject : public RefCount
{
public:
  RefString _name;                                         // the model the proxy names
  Matrix4P _transform = Matrix4P(M3Identity, Vector3P());  // placement in the level
  Matrix4P _invTransform = Matrix4P(M3Identity, Vector3P()); // inverse of the placement
  int32_t _id = -1;                                        // number after the name's last '.'
  int32_t _selection = -1;                                 // named selection it came from
  int32_t _section = -1;                                   // section holding its face; -1 unknown
  int32_t _boneIndex = -1;                                 // skeleton bone it moves with; -1 none

  // Loads or saves the record: name, transform (the inverse is computed on loading), id,
  // selection, bone and, from version 40 on, the section (-1 for older versions). False
  // when the load ran out of data.
  bool SerializeBinary(SerializeBinStream &stream);
};
