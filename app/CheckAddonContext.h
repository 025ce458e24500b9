// The application's part in opening banks: the checks it hands to OpenAndAddBank and their
// context (the callback for released banks is OnBankReleased).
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
