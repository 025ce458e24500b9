#include "app/SettingsFile.h"

#include "app/CommandLine.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "files/FileOnDisk.h"
#include "files/LSError.h"
#include "network/NetworkLimits.h"
#include "script/GameState.h"
#include "ui/GlobalOptionsRecord.h"

namespace
{

// The 3D performance is never below this figure.
const float MinPerformance3D = 3000.0f;

constinit ServerSettings Settings;

// Replaces limit with the integer key of settings when present; a value that is not
// positive (zero too unless zeroAllowed) would reach the server as a divisor or a buffer
// size: it is refused with a warning and the limit kept.
void ReadLimit(const ParamFile &settings, const char *key, int32_t &limit, bool zeroAllowed = false)
{
  ParamEntryHandle entry = settings.FindEntry(key);
  if (!entry)
    return;
  int32_t value = entry->GetInt();
  if (value < 0 || (value == 0 && !zeroAllowed))
  {
    WarningMessage("Settings: %s = %d is not allowed, keeping %d", key, value, limit);
    return;
  }
  limit = value;
}

} // namespace

const ServerSettings &GetServerSettings() { return Settings; }

bool LoadServerSettings()
{
  GlobalOptionsRecord &options = GetGlobalOptionsRecord();
  options.SetStartValues();
  Settings._screenWidth = 800;
  Settings._screenHeight = 600;
  Settings._colorDepth = 32;
  Settings._demo = false;

  RefString name = GetSettingsFileName();
  if (!FileExistsOnDisk(name.Text()))
  {
    options._performance3D = 1.0f;
    ParamFile fresh;
    fresh.AddString("language", MapLanguageName("English").Text());
    fresh.AddInt("adapter", Settings._adapter);
    fresh.AddFloat("3D_Performance", options._performance3D);
    fresh.AddInt("Resolution_Bpp", Settings._colorDepth);
    SaveSettingsFile(fresh);
  }
  else
  {
    ParamFile settings;
    ParseSettingsFile(settings);
    options._performance3D = (settings >> "3D_Performance")->GetFloat();
    Settings._adapter = (settings >> "adapter")->GetInt();
    ParamEntryHandle width = settings.FindEntry("Resolution_W");
    ParamEntryHandle height = settings.FindEntry("Resolution_H");
    if (width && height)
    {
      if (int32_t value = width->GetInt(); value > 0)
        Settings._screenWidth = value;
      if (int32_t value = height->GetInt(); value > 0)
        Settings._screenHeight = value;
    }
    if (int32_t depth = (settings >> "Resolution_Bpp")->GetInt(); depth > 0)
      Settings._colorDepth = depth;

    NetworkLimits &limits = GetNetworkLimits();
    ReadLimit(settings, "MaxMsgSend", limits._maxMsgSend);
    limits._maxMsgSendHosted = limits._maxMsgSend;
    ReadLimit(settings, "MaxSizeGuaranteed", limits._maxSizeGuaranteed);
    ReadLimit(settings, "MaxSizeNonguaranteed", limits._maxSizeNonguaranteed);
    ReadLimit(settings, "MinBandwidth", limits._minBandwidth);
    limits._minBandwidthHosted = limits._minBandwidth;
    ReadLimit(settings, "MaxBandwidth", limits._maxBandwidth);
    if (ParamEntryHandle entry = settings.FindEntry("MinErrorToSend"))
      limits._minErrorToSend = entry->GetFloat();
    ReadLimit(settings, "MaxCustomFileSize", limits._maxCustomFileSize, true);
    if (ParamEntryHandle entry = settings.FindEntry("demo"))
      Settings._demo = entry->GetBool();
  }
  if (options._performance3D < MinPerformance3D)
    options._performance3D = MinPerformance3D;
  return true;
}

int32_t ParseSettingsFile(ParamFile &file)
{
  RefString name = GetSettingsFileName();
  if (name.IsEmpty())
    return LSNoSuchFile;
  int32_t result = file.Parse(name.Text(), nullptr, nullptr, GGameState ? GGameState->GetGlobalNamespace() : nullptr);
  // A file that does not read whole gives an empty class, not the part before the fault.
  if (result != LSOK)
    file.Clear();
  return result;
}

bool SaveSettingsFile(const ParamFile &settings)
{
  RefString name = GetSettingsFileName();
  if (!name.IsEmpty())
    CreatePathDirectories(name);
  int32_t result = settings.Save(name.Text());
  if (result != LSOK)
  {
    LogLine("Cannot write the settings file '%s': %s", name.Text(), LSErrorText(result));
    return false;
  }
  return true;
}

void SaveWindowedSetting(bool windowed)
{
  ParamFile settings;
  int32_t result = ParseSettingsFile(settings);
  if (result != LSOK && result != LSNoSuchFile)
  {
    LogLine("The settings file '%s' does not read whole: \"Windowed\" is not written back",
            GetSettingsFileName().Text());
    return;
  }
  ParamEntryHandle entry = settings.FindEntry("Windowed");
  bool stored = entry ? entry->GetBool() : false;
  if (stored == windowed)
    return;
  settings.AddInt("Windowed", windowed ? 1 : 0);
  SaveSettingsFile(settings);
}

RefString MapLanguageName(const char *name) { return RefString(name); }

int32_t GetScreenWidth()
{
  int32_t option = GetOptions()._screenWidth;
  return option > 0 ? option : Settings._screenWidth;
}

int32_t GetScreenHeight()
{
  int32_t option = GetOptions()._screenHeight;
  return option > 0 ? option : Settings._screenHeight;
}
