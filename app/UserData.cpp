#include "app/UserData.h"

#include "app/CheckAddonContext.h"
#include "files/BankList.h"

void LoadUserAndAddonData()
{
  // Every bank that leaves the list from now on lets go of what the program holds of it.
  AutoArray<BankList::ReleaseCallback> &callbacks = GBankList.ReleaseCallbacks();
  if (callbacks.Find(ReleaseBankCallback) < 0)
    callbacks.Add(ReleaseBankCallback);
}
