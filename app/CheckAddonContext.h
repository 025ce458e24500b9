// The application's part in opening the banks of the mod folders: the context handed to a
// bank while it opens, the acceptance check (AcceptBank) and the after-open scan that
// collects the folders holding an addon config or string table (ScanBankContent).
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class QFBank;

// The context of one bank's opening; the bank keeps a reference to it.
class CheckAddonContext : public RefCount
{
public:
  // A context that collects into configFolders (null: nothing is collected).
  explicit CheckAddonContext(AutoArray<RefString> *configFolders = nullptr) : _configFolders(configFolders) {}

  AutoArray<RefString> *_configFolders; // the walk's folder list; not owned, may be null
  uint8_t _hasConfig = 0;               // set when the scan met a config.cpp or config.bin
};

// Refuses a bank whose prefix an open bank already holds (the open bank whose prefix is the
// longest match for the new one has exactly that prefix, ASCII case ignored), so the bank
// opened first keeps it; refuses a bank whose header names a non-empty "encryption", or
// else a non-empty "pboVersion"; accepts any other. Silent.
bool AcceptBank(QFBank *bank, RefCount *context);
// For every entry named "config.cpp" or "config.bin" (which also sets the context's
// _hasConfig), "stringtable.csv" or "stringtable.xml" (ASCII case ignored), adds the bank
// prefix followed by the entry's folder (up to and including its last "\") to the
// context's folder list unless listed already (ASCII case ignored); in the bank's entry
// order. Loads the entry table. True: the bank stays open.
bool ScanBankContent(QFBank *bank, RefCount *context);
// Appends text to list unless an equal text (ASCII case ignored) is there; its index.
int32_t AddUniqueIgnoreCase(AutoArray<RefString> &list, const RefString &text);
