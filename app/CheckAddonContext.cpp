// The application's bank checks.
#include "app/CheckAddonContext.h"

#include "core/StringFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"

bool AcceptBankCheck(QFBank *bank, RefCount *)
{
  for (int32_t i = 0; i < GBankList.Size(); i++)
    if (GBankList[i] != bank && StrICmp(GBankList[i]->GetPrefix().Text(), bank->GetPrefix().Text()) == 0)
      return false;
  return true;
}

bool AfterOpenBankCheck(QFBank *bank, RefCount *)
{
  bank->ForEachEntry([](const BankEntry &, BankEntryTable &, void *) {}, nullptr);
  return true;
}

