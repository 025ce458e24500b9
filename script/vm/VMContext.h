// The running context of the script virtual machine. Stand-in: holds only what error
// records and warnings read (the document, the last instruction's position, the script
// name); the frames, the value stack and the run come with the virtual machine.
#pragma once

#include "core/RefString.h"
#include "script/vm/SourceDoc.h"

// A script being run by the virtual machine.
class VMContext
{
public:
  SourceDoc _doc;                 // the document of the first frame
  SourceDocPos _lastInstruction;  // position of the instruction that started last
  RefString _name;                // the script's name; empty until set
};
