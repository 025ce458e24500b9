#include "app/ModBanks.h"

void OpenModFolderBanks(const char *, const AddonBankSearch &) {}

bool LoadCoreConfigFromModFolder(const char *) { return false; }

void PreloadTexturesFromConfig() {}

void PreloadConfigClasses() {}
