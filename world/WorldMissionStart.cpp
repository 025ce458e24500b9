// The start of a mission from its template: the loading text with the mission's date and
// the expected work, then the reset of the world's mission state and the creation of the
// AI centers, groups, units and vehicles, whose init statements run with "this".
#include "world/World.h"

#include "ai/AICenter.h"
#include "ai/AIStats.h"
#include "ai/AITeamMember.h"
#include "app/KDPFrameFunctions.h"
#include "app/engine/Engine.h"
#include "config/ParamFile.h"
#include "config/stringtable/Stringtable.h"
#include "core/StringFunctions.h"
#include "files/BankList.h"
#include "landscape/Landscape.h"
#include "mission/ArcadeTemplate.h"
#include "network/NetworkManager.h"
#include "shapes/ShapeBank.h"
#include "ui/ConfigValueHelpers.h"
#include "ui/MissionFolder.h"
#include "core/Progress.h"
#include "world/Clock.h"

#include <cmath>
#include <cstdio>

namespace
{
// Expected work per unit of the template's groups and per empty vehicle.
constexpr float WorkPerObject = 200000.0f;
// The sides of the centers in creation order: east, west, guerrilla, civilian, logic.
constexpr int32_t MissionCenterSides[World::CenterCount] = {0, 1, 2, 3, 7};

// The text of key in the mission's description, or empty.
RefString DescriptionText(const char *key)
{
  ParamEntryHandle entry = GetCurrentMissionDescription().FindEntry(key);
  return entry && !entry->IsClass() ? entry->GetValue() : RefString();
}

// The flag key in the mission's description, or fallback when absent.
bool DescriptionFlag(const char *key, bool fallback)
{
  ParamEntryHandle entry = GetCurrentMissionDescription().FindEntry(key);
  return entry && !entry->IsClass() ? entry->GetBool() : fallback;
}

// The creation mode of the centers for a game mode: every side's center in a network game
// (3), the sides with groups in an intro (2) or a local game (1).
int32_t CreationMode(int32_t mode) { return mode == 0 ? 3 : mode == 2 ? 2 : 1; }
} // namespace

Ref<Progress> World::GetLoadingText(const char *worldName, const ArcadeTemplate &mission, int32_t mode)
{
  bool intro = mode == 2;
  RefString text = DescriptionText(intro ? "onLoadIntro" : "onLoadMission");
  if (text.GetLength() == 0)
    text = LocalizeStringKey(intro ? "STR_LOAD_INTRO" : "STR_LOAD_MISSION");
  bool showTime = DescriptionFlag(intro ? "onLoadIntroTime" : "onLoadMissionTime", !intro);

  RefString date;
  if (showTime)
  {
    InitWeatherAndDate(mission._intel);
    date = GClock.FormatDate(LocalizeStringKey("STR_DATE_FORMAT").Text());
    float day = GClock.GetDayFraction();
    if (day > 1)
      day -= 1;
    float hoursExact = day * 24.0f;
    int hours = int(std::floor(hoursExact));
    int minutes = int(std::floor((hoursExact - float(hours)) * 60.0f));
    if (minutes >= 60)
    {
      minutes -= 60;
      hours++;
    }
    char time[32];
    std::snprintf(time, sizeof(time), ", % 2d:%02d", hours, minutes);
    date = date + time;
  }

  // The mission loading display shows the briefing; without one, the world's display.
  const char *display = "";
  if (!intro && GetMissionBriefingFile().GetLength() > 0)
    display = "RscDisplayLoadMission";
  Ref<Progress> progress = StartProgress(text, display);
  progress->SetDate(date);

  if (_landscape)
    AddWorldFileWork(*progress, worldName);
  progress->AddExpectedWork(WorkPerObject * float(mission._emptyVehicles.Size() + mission.NUnits()));
  return progress;
}

bool World::InitMissionFromTemplate(int32_t mode, const ArcadeTemplate &mission)
{
  // 1. The mission state.
  _mode = mode;
  _endMission = 0; // "CONTINUE"
  _endMissionCheated = false;
  _savingEnabled = true;
  _savePending = false;
  _refreshDisplayPending = false;
  _disableSavingAfterSave = false;
  _mapForced = false;
  _forceMap = false;
  _enableRadio = true;
  _enableSentences = true;
  if (_engine)
    _engine->ShowLoadingScreen();

  // 2. The view limits of the mission.
  _viewDistHard = 0;
  _terrainGridHard = 0;
  _viewDistMin = mission._hardMinViewDistance;

  // 3. The player's side, when the template has a player.
  if (const ArcadeUnitInfo *player = mission.FindPlayerUnit())
    _playerSide = player->_side;

  // 4. The in-game interface and the user dialog.
  if (_ui)
    _ui->Reset();
  DestroyUserDialog();

  // 5.-7. Statistics, centers, agents, teams and team switching.
  RefreshCurrentProgress();
  AIStats::Clear();
  ReleaseCenters();
  _agents.Clear();
  _teams.Clear();
  _teamSwitchEnabled = mode != 0 || GetNetworkManager().IsTeamSwitchEnabled();

  // 8. The centers by the creation mode.
  int32_t creationMode = CreationMode(mode);
  for (int32_t i = 0; i < CenterCount; i++)
  {
    _centers[i] = mission.CreateCenter(MissionCenterSides[i], creationMode);
    RefreshCurrentProgress();
  }
  _centerRound = -1;

  // 9.-10. Groups, units and empty vehicles with their init statements.
  AutoArray<VehicleInitMessage> inits;
  inits.Reserve(128, 128);
  for (Ref<AICenter> &center : _centers)
    if (center)
    {
      center->InitFromTemplate(mission, inits);
      RefreshCurrentProgress();
    }
  mission.CreateEmptyVehicles(inits, creationMode);

  // 11. The init statements, each with "this" in a scope of its own.
  for (int32_t i = 0; i < inits.Size(); i++)
    ExecuteWithThis(inits[i].GetInit().Text(), inits[i].GetVehicle());
  // 12. A local game's "init.sqs" or "init.sqf" runs here once missions keep their folder.

  // 13. The after-init hooks.
  for (const VehicleInitMessage &init : inits)
    if (EntityAI *vehicle = init.GetVehicle())
      vehicle->AfterInit();

  // 14.-16. The AI structure is finished and the network told.
  for (Ref<AICenter> &center : _centers)
    if (center)
      FinishCenterInit(creationMode, center.GetRef());
  NetworkManager &network = GetNetworkManager();
  if (creationMode == 3)
    for (const Ref<AITeamMember> &agent : _agents)
      if (agent)
        network.CreateObject(agent->GetEntity(), true);
  if (mode == 0)
    for (const VehicleInitMessage &init : inits)
      network.SendVehicleInit(init);

  // 17. The start steps of the four side centers.
  for (int32_t i = 0; i < 4; i++)
    if (_centers[i])
      _centers[i]->StartStep(false);
  for (int32_t pass = 0; pass < 2; pass++)
    for (int32_t i = 0; i < 4; i++)
      if (_centers[i])
        _centers[i]->StartStep(true);
  RefreshCurrentProgress();

  // 18.-20. Caches (the shape bank), the camera vehicle, the texture bank factor.
  ShapeBankCleanUnused();
  if (_ui)
    _ui->OnCameraVehicleChanged(CastToEntityAI(_cameraOn.GetLink()));
  RefreshCurrentProgress();
  if (_engine)
    _engine->ScaleTextureBankFactor();

  // 21. Serious warnings fail the start.
  return GetHighestWarningLevel() < 3;
}

void World::FinishCenterInit(int32_t creationMode, AICenter *center)
{
  for (const Ref<AIGroup> &group : center->GetGroups())
    if (group)
      for (int32_t i = 0; i < group->NUnits(); i++)
        if (!group->GetUnit(i)->GetPerson())
          ReportLine("%s", "Unit with no person!");
  if (creationMode == 3)
    GetNetworkManager().CreateCenter(center);
}

void World::AddWorldFileWork(Progress &progress, const char *worldName)
{
  RefString file = GetWorldFileName(worldName ? worldName : "");
  const RefString &loaded = _landscape->GetWorldName();
  if (loaded.GetLength() > 0 && StrICmp(file.Text(), loaded.Text()) == 0)
    return;
  progress.AddExpectedWork(float(GetFileSize(file.Text())));
}
