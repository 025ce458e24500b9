#include "app/UserData.h"

#include "app/DedicatedServerHooks.h"
#include "files/BankList.h"

void LoadUserAndAddonData()
{
  // Every bank that leaves the list from now on lets go of what the program holds of it.
  AutoArray<BankList::ReleaseCallback> &callbacks = GBankList.ReleaseCallbacks();
  if (callbacks.Find(OnBankReleased) < 0)
    callbacks.Add(OnBankReleased);
}
