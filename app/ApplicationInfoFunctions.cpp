#include "app/ApplicationInfoFunctions.h"

#include "app/AddonRegistry.h"
#include "app/MainLoop.h"
#include "app/ProductInfo.h"
#include "app/engine/Engine.h"
#include "files/ModFolders.h"
#include "ui/MissionFolder.h"
#include "world/WorldName.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{

// Characters of items on one line of the addon list, at most.
const int32_t AddonLineLength = 80;

std::atomic<int32_t> StatusFirst{0};
std::atomic<int32_t> StatusSecond{0};

constinit KDPApplicationInfoFunctions ApplicationInfo;

} // namespace

ApplicationInfoFunctions *GApplicationInfoFunctions = &ApplicationInfo;

int32_t KDPApplicationInfoFunctions::GetStatusFirst() const { return StatusFirst.load(); }

int32_t KDPApplicationInfoFunctions::GetStatusSecond() const { return StatusSecond.load(); }

void KDPApplicationInfoFunctions::Shutdown() { ShutdownApplication(); }

bool KDPApplicationInfoFunctions::WriteEngineReport(int descriptor) const
{
  if (!GEngine)
    return false;
  WriteToDescriptor(descriptor, "graphics:  %s\r\n", GEngine->GetDeviceDescription().Text());
  WriteToDescriptor(descriptor, "resolution:  %dx%dx%d%s\r\n", GEngine->GetWidth(), GEngine->GetHeight(),
                    GEngine->GetPixelSize(), GEngine->IsWBufferUsed() ? ", w-buffer" : "");
  WriteToDescriptor(descriptor, "%s", "Addons:\r\n");
  AutoArray<RefString> addons;
  CollectAddonReportItems(addons);
  WriteAddonLines(descriptor, addons);
  RefString mods = GetModList();
  if (!mods.IsEmpty())
    WriteToDescriptor(descriptor, "Mods: %s\r\n", mods.Text());
  WriteToDescriptor(descriptor, "Distribution: %d\r\n", GetDistributionId());
  return true;
}

void KDPApplicationInfoFunctions::WriteMissionReport(int descriptor) const
{
  const RefString &source = GetCurrentMissionFolder()._sourcePath;
  const RefString &mission = CurrentMissionName();
  if (std::strcmp(source.Text(), mission.Text()) != 0)
    WriteToDescriptor(descriptor, "file:     %s (%s)\r\n", source.Text(), mission.Text());
  else
    WriteToDescriptor(descriptor, "file:     %s\r\n", source.Text());
  WriteToDescriptor(descriptor, "world:    %s\r\n", GetWorldName());
  if (!CurrentCampaignName().IsEmpty())
    WriteToDescriptor(descriptor, "campaign: %s\r\n", CurrentCampaignName().Text());
  if (!CurrentBattleName().IsEmpty())
    WriteToDescriptor(descriptor, "battle:   %s\r\n", CurrentBattleName().Text());
  if (!mission.IsEmpty())
    WriteToDescriptor(descriptor, "mission:  %s\r\n", mission.Text());
}

void SetApplicationStatusSecond(int32_t value) { StatusSecond.store(value); }

void WriteToDescriptor(int descriptor, const char *format, ...)
{
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int length = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length <= 0)
    return;
  if (size_t(length) > sizeof buffer - 1)
    length = int(sizeof buffer - 1);
  ssize_t written = write(descriptor, buffer, size_t(length));
  (void)written; // a report that cannot be written has nowhere to say so
}

void WriteAddonLines(int descriptor, const AutoArray<RefString> &items)
{
  int32_t lineLength = 0;
  bool lineHasItems = false;
  for (const RefString &item : items)
  {
    if (lineHasItems && lineLength + item.GetLength() > AddonLineLength)
    {
      WriteToDescriptor(descriptor, "%s", "\r\n");
      lineLength = 0;
      lineHasItems = false;
    }
    WriteToDescriptor(descriptor, lineHasItems ? ", %s" : "  %s", item.Text());
    lineLength += item.GetLength();
    lineHasItems = true;
  }
  if (lineHasItems)
    WriteToDescriptor(descriptor, "%s", "\r\n");
}
