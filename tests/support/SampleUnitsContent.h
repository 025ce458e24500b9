// Test helper: the built sample content copied into a temporary folder that the test runs in,
// the sample mod's core config read and the units addon's bank open (prefix "sample\units\");
// the bank, the skeleton banks and the configs are given back when the helper goes.
#pragma once

#include "animation/Skeleton.h"
#include "config/GameConfig.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <string>

class SampleUnitsContent
{
public:
  SampleUnitsContent()
  {
    InstallPreprocessorFunctions();
    std::filesystem::copy(std::string(VEXA_BINARY_DIR) + "/content", ".", std::filesystem::copy_options::recursive);
    _core = new QFBank;
    _ready = _core->Open("sample\\dta\\bin") && GetGameConfig().ParseBank(*_core, "config.cpp") == 0;
    UseBanks = true;
    _ready = _ready && !OpenBankWithPrefix("sample\\addons\\sample_units", "sample\\units\\").IsEmpty();
  }
  ~SampleUnitsContent()
  {
    GBankList.UnloadBanksWithPrefix("sample\\units\\");
    UseBanks = _useBanks;
    GSkeletonBank().Clear();
    GSkeletonSourceBank().Clear();
    ClearGlobalConfigs();
  }
  SampleUnitsContent(const SampleUnitsContent &) = delete;
  SampleUnitsContent &operator=(const SampleUnitsContent &) = delete;

  // Whether the core config was read and the units bank opened.
  bool Ready() const { return _ready; }

private:
  TempFolder _folder; // first made, last removed
  Ref<QFBank> _core;
  bool _useBanks = UseBanks;
  bool _ready = false;
};
