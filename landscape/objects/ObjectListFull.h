// ObjectListFull, the object list of one land cell, owned by the landscape's grid of
// object lists (a cell without objects has none).
// Stand-in: the objects only; no use counts, cache links or roadway counters yet.
#pragma once

#include "core/AutoArray.h"
#include "objects/Object.h"

class ObjectListFull : public RefArray<Object>
{
};
