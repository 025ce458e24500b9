// Fuzz target for the world configuration: the bytes are config text installed as the game
// config; the landscape configures itself from CfgWorlds >> "Fuzz" (named locations, their
// types from CfgLocationTypes, thresholds, textures), places the class's sound sources,
// applies its "ReplaceObjects" and marks mounts. Every location ends with a finite
// importance, an angle in [0, 2 pi) and a spacing that is no negative number.
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "landscape/Landscape.h"
#include "tests/support/ConfigText.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"
#include "world/World.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  static World world(nullptr);
  ParamFile file;
  if (!ParseFuzzConfigText(file, data, size, 8192))
    return 0;
  GetGameConfig().Update(file, true);
  {
    Landscape land(nullptr, &world);
    land.SetDimensions(8, 8, 8, 8, 10.0f);
    ParamEntryHandle worlds = GetGameConfig().FindEntry("CfgWorlds");
    ParamEntryHandle cls = worlds && worlds->IsClass() ? worlds->FindEntry("Fuzz") : ParamEntryHandle();
    const ParamEntry *worldClass = cls && cls->IsClass() ? cls.GetEntry() : nullptr;
    land.InitWorldConfig(worldClass);
    for (int32_t z = 0; z < 8; z++)
      for (int32_t x = 0; x < 8; x++)
        land.SetVertexHeight(x, z, float((x * 7 + z * 3) % 5));
    if (worldClass)
    {
      land.CreateWorldSoundSources(worldClass->FindEntry("Sounds").GetEntry());
      land.ReplaceObjects("Fuzz");
    }
    land.FindMounts();
    for (const LocationsItem &item : land.GetLocations().GetItems())
      for (const Ref<Location> &location : item._locations)
      {
        FuzzCheck(std::isfinite(location->_importance));
        FuzzCheck(location->_angle >= 0 && location->_angle < 6.2831855f);
        FuzzCheck(location->_spacing >= 0);
      }
    world.GetSlowVehicles().Clear();
    world.GetVerySlowVehicles().Clear();
  }
  ClearLocationTypes();
  ClearGlobalConfigs();
  return 0;
}
