#include "files/BankList.h"

std::atomic<bool> UseBanks{false};
std::atomic<bool> FilePatchingAllowed{true};

void ClearOpenBanks() {}
