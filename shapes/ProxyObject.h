// ProxyObject: a placed reference from a level to another model (a proxy face turned into
// a transform and a model name).
// Stand-in: holds only its placement and name; no proxy is built from faces yet.
#pragma once

#include "core/Matrix4P.h"
#include "core/RefCount.h"
#include "core/RefString.h"

class ProxyObject : public RefCount
{
public:
  Matrix4P _transform = Matrix4P(M3Identity, Vector3P()); // placement in the level
  RefString _name;                                      // the model the proxy names
};
