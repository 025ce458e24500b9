// One instruction of a compiled script: a counted object that remembers where it was
// compiled. Stand-in: the instruction classes and their execution come with the virtual
// machine; code values only hold lists of them.
#pragma once

#include "core/RefCount.h"
#include "script/vm/SourceDoc.h"

// The base of every instruction.
class GameInstruction : public RefCount
{
public:
  SourceDocPos _position; // where the instruction was compiled
};
