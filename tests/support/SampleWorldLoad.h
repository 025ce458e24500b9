// Test and benchmark helper: mounts the sample content's core config and world addon from
// <build>/content and makes a world whose landscape switched to the initial world; the
// constructor leaves _failure set (and no world) when the content does not load, and the
// destructor puts everything back. Needs VEXA_BINARY_DIR.
#pragma once

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "landscape/Landscape.h"
#include "objects/VehicleTypeBank.h"
#include "world/Location.h"
#include "world/World.h"
#include "world/WorldName.h"

#include <filesystem>
#include <memory>
#include <string>

class SampleWorldLoad
{
public:
  SampleWorldLoad()
  {
    _previous = std::filesystem::current_path();
    std::filesystem::current_path(std::string(VEXA_BINARY_DIR) + "/content");
    InstallPreprocessorFunctions();
    Ref<QFBank> core = new QFBank;
    ParamFile config;
    _useBanks = UseBanks;
    UseBanks = true;
    if (!core->Open("sample\\dta\\bin") || config.ParseBank(*core, "config.cpp") != 0)
    {
      _failure = "the sample core config does not load";
      return;
    }
    GetGameConfig().Update(config, true);
    if (OpenBankWithPrefix("sample\\addons\\sample_world", "sample\\world\\").IsEmpty())
    {
      _failure = "the sample world bank does not open";
      return;
    }
    _world = std::make_unique<World>(nullptr);
    _land = std::make_unique<Landscape>(nullptr, _world.get());
    _world->SetLandscape(_land.get());
    RefString initWorld = GetGameConfig().FindEntry("CfgWorlds")->FindEntry("initWorld")->GetValue();
    SetWorldName(initWorld.Text());
    _world->InitAITypes();
    _world->InitFromConfig(_land.get());
    _world->SwitchLandscape(initWorld.Text());
  }
  ~SampleWorldLoad()
  {
    if (_world)
      _world->SetLandscape(nullptr);
    _land.reset();
    _world.reset();
    SetWorldName("");
    GBankList.UnloadBanksWithPrefix("sample\\world\\");
    UseBanks = _useBanks;
    VehicleTypes.Clear();
    ClearLocationTypes();
    ClearGlobalConfigs();
    std::filesystem::current_path(_previous);
  }
  SampleWorldLoad(const SampleWorldLoad &) = delete;
  SampleWorldLoad &operator=(const SampleWorldLoad &) = delete;
  bool Loaded() const { return _land != nullptr; }

  std::filesystem::path _previous;
  bool _useBanks = false;
  std::string _failure; // why the content did not load; empty when it did
  std::unique_ptr<World> _world;
  std::unique_ptr<Landscape> _land;
};
