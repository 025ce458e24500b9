// ShapeLoadSourceQFStreamB: the place in a binarized model file from which a level that is
// not resident reads its faces and vertices on demand.
// Stand-in: holds nothing; no level is read on demand yet.
#pragma once

#include "core/RefCount.h"

class ShapeLoadSourceQFStreamB : public RefCount
{
};
