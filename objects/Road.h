// Road, a road piece placed in the landscape: an object the world writer and the road
// network tell apart from other objects by its class.
// Stand-in: no road type, lights or surface of its own yet; a plain object of that class.
#pragma once

#include "objects/Object.h"

class Road : public Object
{
public:
  Road() = default;
  explicit Road(int32_t id) : Object(id) {}
};
