// The application's part in opening banks: the checks it hands to OpenAndAddBank, their
// context, and the release callback it adds to the bank list.
#pragma once

#include "core/RefCount.h"

class QFBank;

// The context of the bank checks, kept by every bank opened with it. Holds nothing yet:
// the addon registry's state comes with the application's addon handling.
class CheckAddonContext : public RefCount
{
};

// Accepts a bank unless a bank in the list already holds its prefix (ASCII case ignored),
// so that a bank opened earlier wins. Does not yet refuse banks by their other properties.
bool AcceptBankCheck(QFBank *bank, RefCount *context);
// Walks every entry of the bank (loading its table) and keeps it.
bool AfterOpenBankCheck(QFBank *bank, RefCount *context);
// For a bank that leaves the list: the file server drops its cached pages. Does not yet
// tell the sound system and the texture bank, which do not exist yet.
void ReleaseBankCallback(QFBank *bank);
