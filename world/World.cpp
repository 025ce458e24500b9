#include "world/World.h"

#include "ai/AICenter.h"
#include "ai/AIStats.h"
#include "ai/AITeamMember.h"
#include "ai/FSM.h"
#include "ai/PathPlanner.h"
#include "ai/SensorList.h"
#include "app/KDPFrameFunctions.h"
#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "config/ParamFile.h"
#include "config/archive/ParamArchive.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/Progress.h"
#include "core/Random.h"
#include "core/StringFunctions.h"
#include "core/TimeFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "landscape/Landscape.h"
#include "network/NetworkManager.h"
#include "network/NetworkObject.h"
#include "objects/EntityAI.h"
#include "script/GameDataNamespace.h"
#include "script/GameState.h"
#include "script/GameValue.h"
#include "script/scripts/ScriptVM.h"
#include "shapes/LODShape.h"
#include "sound/AbstractSoundSystem.h"
#include "sound/BasicSpeaker.h"
#include "sound/SoundScene.h"
#include "sound/SoundSystem.h"
#include "world/Clock.h"
#include "world/Location.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{

// Adds name to the list in lower case, once.
void AddActiveAddon(ParamOwnerList &list, const char *name)
{
  if (IsLowerCaseText(name))
  {
    list.AddUnique(InternedString(name));
    return;
  }
  AutoArray<char> lower;
  lower.Resize(int32_t(std::strlen(name)) + 1);
  std::memcpy(lower.Data(), name, size_t(lower.Size()));
  StrLwr(lower.Data());
  list.AddUnique(InternedString(lower.Data()));
}

// Adds every item of the array entry named name in cls, when it is an array.
void AddActiveAddonArray(ParamOwnerList &list, const ParamEntry &cls, const char *name)
{
  ParamEntryHandle array = cls.FindEntry(name);
  if (!array || !array->IsArray())
    return;
  for (int32_t i = 0; i < array->GetSize(); i++)
    AddActiveAddon(list, (*array)[i].GetValue().Text());
}

} // namespace

World *GWorld = nullptr;

int32_t GGameClockMs = 0;

namespace
{
// The clock's start: 08:00 on the 131st day of 1985, as fractions of a year.
constexpr int32_t StartYear = 1985;
constexpr float StartDayOfYear = 0.3561644f;
constexpr float StartTimeOfDay = 0.0009132420f;
// The earliest game time there is.
constexpr int32_t EarliestTime = -2147483647;
// The sides of the five centers in their order.
constexpr int32_t CenterSides[World::CenterCount] = {0, 1, 2, 3, 7};

// Archives save time points relative to the game clock.
const bool ArchiveClockSet = (ParamArchive::SetGameClock(&GGameClockMs), true);

} // namespace

World::World(Engine *engine) : _engine(engine), _realTime(CurrentTimeMicroseconds)
{
  _missionNamespace = new GameDataNamespace(GGameState, "mission", true);
  _missionNamespace->AddRef();
  Object::InstallLinkLookup();
  // The global radio channel and the world's speaker (the first voice of CfgVoice). A world
  // is also made before any content is read (tests, tools): missing classes leave both as
  // they are, without a warning.
  ParamEntryHandle channels = GetGameConfig().FindEntry("RadioChannels");
  ParamEntryHandle channel =
      channels && channels->IsClass() ? channels->FindEntry("GlobalChannel") : ParamEntryHandle();
  if (channel && channel->IsClass())
    _globalRadio.Init(*channel);
  ParamEntryHandle voiceClasses = GetGameConfig().FindEntry("CfgVoice");
  ParamEntryHandle voices =
      voiceClasses && voiceClasses->IsClass() ? voiceClasses->FindEntry("voices") : ParamEntryHandle();
  RefString voice = voices && voices->IsArray() && voices->GetSize() > 0
                        ? RefString((*voices)[0].GetValue().Text())
                        : RefString();
  if (!voice.IsEmpty())
    SetSpeaker(voice.Text(), 1.0f);
  GlobalRandom = RandomGenerator(0, int32_t(GetTickCountMs() + uint32_t(std::time(nullptr))));
  GClock.SetTime(StartTimeOfDay, StartDayOfYear, StartYear);
  _sunMoonLight.Recalculate(*this);
  ClearAndReset();
  _centerRound = -1;
  if (GSoundScene)
    GSoundScene->Reset();
}

LockedSoftLink<Object> World::FindObjectById(int32_t objectId) { return Object::FindById(objectId); }

World::~World()
{
  _secondProgress.Free();
  // Shut-down shows its own title; a world without string tables shows none.
  RefString table;
  Ref<Progress> progress = StartProgress(LocalizeStringKeyWithTable("STR_SHUTDOWN", table), "");
  _compass = nullptr;
  _watch = nullptr;
  DestroyDisplays();
  Clear();
  // The landscape goes back to the default world, which holds nothing of the game.
  if (_landscape)
  {
    ParamEntryHandle worlds = GetGameConfig().FindEntry("CfgWorlds");
    ParamEntryHandle defaultWorld =
        worlds && worlds->IsClass() ? worlds->FindEntry("DefaultWorld") : ParamEntryHandle();
    _landscape->InitWorldConfig(defaultWorld && defaultWorld->IsClass() ? defaultWorld.GetEntry() : nullptr);
  }
  ReleaseCenters();
  ReleaseBasicTypes();
  FinishProgress(progress.GetRef());
  if (GScene == &_scene)
    GScene = nullptr;
  SetUI(nullptr);
  _missionNamespace->Release();
  _missionNamespace = nullptr;
}

void World::SetRealTimeSource(RealTimeSource source)
{
  _realTime = source ? source : CurrentTimeMicroseconds;
}

AICenter *World::GetCenter(int32_t index) const
{
  return index >= 0 && index < CenterCount ? _centers[index].GetRef() : nullptr;
}

void World::SetCenter(int32_t index, AICenter *center)
{
  if (index >= 0 && index < CenterCount)
    _centers[index] = center;
}

AICenter *World::CreateCenter(int32_t side)
{
  int32_t aiMode = _mode == 0 ? 3 : _mode == 2 ? 2 : 1;
  for (int32_t i = 0; i < CenterCount; i++)
    if (CenterSides[i] == side)
    {
      AICenter *center = new AICenter(side, aiMode);
      center->SetNetworkGame(_mode == 0);
      _centers[i] = center;
      return center;
    }
  LogLine("%s", "invalid center");
  return nullptr;
}

void World::ReleaseCenters()
{
  for (Ref<AICenter> &center : _centers)
    center = nullptr;
}

void World::SetCameraEffect(CameraEffect *effect)
{
  _cameraEffect = effect;
  _playerSuspended = effect != nullptr;
}

void World::SetTitleEffect(TitleEffect *effect)
{
  _titleEffect = effect;
}

void World::SetCutEffect(int32_t layer, TitleEffect *effect)
{
  if (layer < 0)
    return;
  if (_cutEffects.Size() < layer + 1)
    _cutEffects.Resize(layer + 1);
  _cutEffects[layer] = effect;
}

void World::Clear()
{
  _cameraEffect = nullptr;
  // A loading progress keeps the title effects and the sounds of what it shows.
  if (!IsProgressCurrent())
  {
    _titleEffect = nullptr;
    _cutEffects.Clear();
    if (GSoundScene)
      GSoundScene->StopAll();
  }
  _playerSuspended = false;
  _scripts.Clear();
  _sqsScripts.Clear();
  _playerScript = nullptr;
  ClearFSMs();
  _nextFSMId = 1;
  _sensorList = new SensorList;
  if (_missionNamespace)
    _missionNamespace->Clear();
  AIStats::Clear();
  _nearImportanceTime = 0;
  _farImportanceTime = 0;
  auto release = [](EntityList &list) {
    for (int32_t i = 0; i < list.Size(); i++)
      list[i]->ReleaseDrawingResources();
  };
  for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
  {
    release(_vehicles[level]);
    release(_animals[level]);
    release(_slowVehicles[level]);
  }
  release(_fastVehicles);
  release(_verySlowVehicles);
  _vehicles.Clear();
  _animals.Clear();
  _slowVehicles.Clear();
  _fastVehicles.Clear();
  _verySlowVehicles.Clear();
  _verySlowIndex = 0;
  _cloudlets.Clear();
  _outVehicles.Clear();
  _ambLife.Clear();
  _agents.Clear();
  _teams.Clear();
  ReleaseCenters();
  _locations.Clear();
  _switchableUnits.Clear();
  _playerOn = nullptr;
  _realPlayer = nullptr;
  _vehicleInits.Clear();
  ClearNearMissList();
  ClearSupersonicList();
  for (PathPlanner *&planner : _pathPlanners)
    if (planner)
    {
      planner->Destroy();
      planner = nullptr;
    }
  _attachedOnVehicles.Clear();
  _ambLife.Clear();
}

void World::Reset()
{
  _nextMagazineID = 0;
  _mode = 1;
  if (_landscape)
    for (int32_t side : CenterSides)
      CreateCenter(side);
  ResetWarningState();
  _mapShown = false;
  ShowMap(false);
  _forceMap = false;
  _mapForced = false;
  GClock.SetTime(StartTimeOfDay, StartDayOfYear, StartYear);
  _sunMoonLight.Recalculate(*this);
  for (float &distance : _camDistance)
    distance = NoCamDistance;
  SetCameraTypeNow(0);
  _cameraEffect = nullptr;
  _cameraExternal = false;
  _playerManual = false;
  _playerSuspended = false;
  _timeAcceleration = 1.0f;
  if (!_keepGameTime)
    GGameClockMs = 0;
  _lastChatTime = EarliestTime;
  for (int32_t i = 0; i <= 9; i++)
  {
    char name[8];
    std::snprintf(name, sizeof(name), "cheat%d", int(i));
    _missionNamespace->VarSet(name, GameValue(false), false);
  }
}

void World::ClearAndReset()
{
  Clear();
  Reset();
}

void World::QueueBankCheck(int32_t bankIndex, int32_t kind)
{
  BankCheckEntry &entry = _bankChecks.Append();
  entry._bankIndex = bankIndex;
  entry._kind = kind;
}

void World::CheckBanksStep()
{
  if (!_bankCheckRunning)
  {
    if (_bankChecks.Size() == 0)
      return;
    int32_t index = _bankChecks[0]._bankIndex;
    if (index < 0 || index >= GBankList.Size() || !GBankList[index])
    {
      _bankChecks.Delete(0);
      return;
    }
    _bankCheck.Start(index);
    _bankCheckRunning = true;
  }
  if (!_bankCheck.Step())
    return;
  if (_bankCheck.Verify() == BankCheckFailed)
  {
    int32_t index = _bankChecks[0]._bankIndex;
    RefString file = index >= 0 && index < GBankList.Size() && GBankList[index] ? GBankList[index]->GetFilePath()
                                                                               : RefString();
    if (_bankChecks[0]._kind == 0)
      GetNetworkManager().ReportHackedData(file.Text());
    else
    {
      // The operator learns which file before the program ends.
      ReportLine("Bank failed its signature check: %s", file.Text());
      FatalErrorMessage("%s", LocalizeStringKey("STR_HASH_WRONG").Text());
    }
  }
  _bankCheck.Clear();
  _bankCheckRunning = false;
  _bankChecks.Delete(0);
}

void World::PlanCenters()
{
  AICenter *centers[4];
  int32_t count = 0;
  for (int32_t i = 0; i < 4; i++)
    if (_centers[i])
      centers[count++] = _centers[i].GetRef();
  if (count == 0)
    return;
  _centerRound++;
  if (_centerRound >= count || _centerRound < 0)
    _centerRound = 0;
  for (int32_t k = 0; k < count; k++)
    AICenterPlanningStep(*centers[(_centerRound + k) % count]);
}

void World::SimulateAI(float deltaT)
{
  if (!(deltaT > 0))
    return;
  int32_t steps = std::max(1, int32_t(std::nearbyint(deltaT / 0.2f + 0.5f)));
  float step = deltaT / float(steps);
  // Groups with their priority; the array keeps its storage between steps.
  struct Work
  {
    using RelocatableTag = void; // a weak link and a number
    LLink<AIGroup> _group;
    float _priority = 0;
  };
  AutoArray<Work, MemAllocLocal<Work, 64>> work;
  for (int32_t s = 0; s < steps; s++)
  {
    int64_t start = RealTimeUs();
    for (int32_t i = 0; i < 4; i++)
      if (_centers[i])
        _centers[i]->UpdatePeriodic();
    work.Resize(0);
    for (int32_t i = 0; i < CenterCount; i++)
    {
      if (!_centers[i])
        continue;
      RefArray<AIGroup> &groups = _centers[i]->GetGroups();
      for (int32_t g = 0; g < groups.Size(); g++)
        if (groups[g])
        {
          Work &entry = work.Append();
          entry._group = groups[g].GetRef();
          entry._priority = groups[g]->GetThinkPriority();
        }
    }
    std::stable_sort(work.Data(), work.Data() + work.Size(),
                     [](const Work &a, const Work &b) { return a._priority > b._priority; });
    for (int32_t k = 0; k < work.Size(); k++)
    {
      float elapsed = float(RealTimeUs() - start) * 1.0e-6f;
      float budget = GroupThinkBudget - elapsed * (1.0f - work[k]._priority);
      if (!(budget > 0))
        break;
      if (AIGroup *group = work[k]._group.GetLink())
        group->Think(budget);
    }
    for (RefArray<AITeamMember> *members : {&_agents, &_teams})
      for (int32_t i = 0; i < members->Size();)
      {
        if (!(*members)[i])
        {
          members->Delete(i);
          continue;
        }
        Ref<AITeamMember> member = (*members)[i];
        member->Simulate(step);
        i++;
      }
    SimulateRadio(step);
  }
  if (_endMission == 0)
    CheckMissionEnd();
}

void World::AddScript(ScriptVM *script, bool runNow)
{
  if (!script)
    return;
  Ref<ScriptVM> held(script);
  ScriptEntry &entry = _scripts.Append();
  entry._script = held;
  entry._age = 0;
  if (!runNow)
    return;
  script->Prepare();
  if (!script->Simulate(0, RunNowSlice))
    return;
  // The entry may have moved while the script ran (a script may add scripts).
  for (int32_t i = _scripts.Size() - 1; i >= 0; i--)
    if (_scripts[i]._script.GetRef() == script)
    {
      _scripts.Delete(i);
      break;
    }
}

void World::SimulateScripts(float deltaT, float budget)
{
  if (_simulatingScripts)
    return;
  _simulatingScripts = true;
  int64_t start = RealTimeUs();
  auto elapsed = [this, start] { return float(RealTimeUs() - start) * 1.0e-6f; };
  SimulateSQSScripts(deltaT, budget, start);

  // Finished entries leave their lists; the others age and get a turn. Only the entries
  // present now get a turn; scripts added during the turns wait for the next frame, and
  // entries stay in place until the turns are over (a finished one is emptied and dropped
  // at the end).
  _order.Resize(0);
  for (int32_t i = 0; i < _scripts.Size();)
  {
    if (!_scripts[i]._script)
    {
      _scripts.Delete(i);
      continue;
    }
    _scripts[i]._age += deltaT;
    _order.Add(ScriptWork{ScriptKindVM, i, _scripts[i]._age});
    i++;
  }
  for (int32_t i = 0; i < _fsms.Size();)
  {
    if (!_fsms[i]._fsm)
    {
      _fsms.Delete(i);
      continue;
    }
    _fsms[i]._age += deltaT;
    _order.Add(ScriptWork{ScriptKindFSM, i, _fsms[i]._age});
    i++;
  }
  int32_t count = _order.Size();
  std::stable_sort(_order.Data(), _order.Data() + count,
                   [](const ScriptWork &a, const ScriptWork &b) { return a._age > b._age; });

  float limit = budget - elapsed();
  if (!(limit >= MinScriptSlice))
    limit = MinScriptSlice;
  for (int32_t k = 0; k < count; k++)
  {
    ScriptWork work = _order[k];
    // A script may have emptied the lists (a world clear) during an earlier turn.
    if (work._kind == ScriptKindVM)
    {
      if (work._index >= _scripts.Size())
        continue;
      Ref<ScriptVM> script = _scripts[work._index]._script;
      if (!script)
        continue;
      bool done = script->Simulate(deltaT, limit);
      if (work._index < _scripts.Size() && _scripts[work._index]._script == script)
      {
        ScriptEntry &entry = _scripts[work._index];
        if (done)
          entry._script = nullptr;
        entry._age = 0;
      }
    }
    else
    {
      if (work._index >= _fsms.Size())
        continue;
      FSM *fsm = _fsms[work._index]._fsm;
      if (!fsm)
        continue;
      bool done = fsm->Update(nullptr);
      if (work._index < _fsms.Size() && _fsms[work._index]._fsm == fsm)
      {
        FSMEntry &entry = _fsms[work._index];
        if (done)
        {
          entry._fsm = nullptr;
          delete fsm;
        }
        entry._age = 0;
      }
    }
    if (elapsed() >= budget)
      break;
  }
  for (int32_t i = _scripts.Size() - 1; i >= 0; i--)
    if (!_scripts[i]._script)
      _scripts.Delete(i);
  for (int32_t i = _fsms.Size() - 1; i >= 0; i--)
    if (!_fsms[i]._fsm)
      _fsms.Delete(i);
  _simulatingScripts = false;
}

void World::ActivateAddons(const AutoArray<RefString> &addons, const char *worldName)
{
  _activeAddons.Clear();
  ParamFile &game = GetGameConfig();
  ParamEntryHandle cfgAddons = game >> "CfgAddons";
  ParamEntryHandle preload =
      cfgAddons->IsClass() && !cfgAddons->IsError() ? *cfgAddons >> "PreloadAddons" : ParamEntryHandle();
  if (preload && preload->IsClass())
    for (int32_t i = 0; i < preload->GetEntryCount(); i++)
    {
      ParamEntryHandle group = preload->GetEntry(i);
      if (group->IsClass())
        AddActiveAddonArray(_activeAddons, *group, "list");
    }
  for (const RefString &addon : addons)
    AddActiveAddon(_activeAddons, addon.Text());
  if (worldName && worldName[0])
  {
    ParamEntryHandle worlds = game.FindEntry("CfgWorlds");
    ParamEntryHandle world = worlds && worlds->IsClass() ? worlds->FindEntry(worldName) : ParamEntryHandle();
    if (world)
    {
      InternedString owner = world->GetOwnerName();
      if (!owner.IsEmpty())
        _activeAddons.AddUnique(owner); // owner names are kept in lower case
    }
  }
  // The closure under requiredAddons: names added during the walk are walked too.
  ParamEntryHandle patches = game.FindEntry("CfgPatches");
  if (!patches || !patches->IsClass())
    return;
  for (int32_t i = 0; i < _activeAddons.Size(); i++)
  {
    ParamEntryHandle patch = patches->FindEntry(_activeAddons[i].Text());
    if (patch && patch->IsClass())
      AddActiveAddonArray(_activeAddons, *patch, "requiredAddons");
  }
}

bool World::IsClassActive(const ParamClass &cls) const { return cls.IsVisible(_activeAddons); }

void World::UnloadSounds()
{
  auto unload = [](EntityList &list)
  {
    for (int32_t i = 0; i < list.Size(); i++)
      if (Entity *entity = list[i])
        entity->UnloadSound();
  };
  for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
  {
    unload(_vehicles[level]);
    unload(_animals[level]);
    unload(_slowVehicles[level]);
  }
  unload(_fastVehicles);
  unload(_verySlowVehicles);
  for (int32_t i = 0; i < _cloudlets.Size(); i++)
    _cloudlets[i]->UnloadSound();
  for (int32_t i = 0; i < _outVehicles.Size(); i++)
    _outVehicles[i]->UnloadSound();
  if (GSoundScene)
    GSoundScene->Reset();
}

void World::ShowWarningMessage(const char *) {}

void World::ExecuteInMission(const char *) {}

void World::SetCameraTypeNow(int32_t type)
{
  _camType = _camTypeNew = _camTypeOld = type;
  _camTypeTransition = 1.0f;
  _camTypeBlend = 1.0f;
}

void World::SetSpeaker(const char *voice, float volume)
{
  ParamEntryHandle cls = GetGameConfig() >> "CfgVoice" >> (voice ? voice : "");
  if (!cls || !cls->IsClass() || cls->IsError())
    return;
  _speaker = new BasicSpeaker(*cls);
  _speakerVolume = volume;
}

namespace WorldFocus
{
// Hits of the focus ray, kept for reuse (main thread only).
AutoArray<Landscape::ObjectHit> RayHits;
} // namespace WorldFocus

float World::GetFocusDistance(const Object *leaveOut, const Vector3P &eye, const Vector3P &direction,
                              float spread, float facingWeight, float minDistance)
{
  Vector3P view = direction;
  float size = view.Size();
  if (size > 0)
    view = view * (1.0f / size);
  float halfFov = std::atan(_scene.GetPerspective()._fovLeft);
  float bias = spread > 0.00001f ? 1.0f / spread - 1.0f : 100000.0f;

  // The most interesting entity in view wins.
  const Entity *best = nullptr;
  float bestScore = 0;
  for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
  {
    const EntityList &list = _vehicles[level];
    for (int32_t i = 0; i < list.Size(); i++)
    {
      const Entity *entity = list[i];
      if (!entity || entity == leaveOut)
        continue;
      Vector3P offset = entity->WorldPosition() - eye;
      float distance = offset.Size();
      if (distance < minDistance)
        continue;
      float cosine = distance > 0 ? offset.DotProduct(view) / distance : 1.0f;
      if (cosine < 0)
        continue;
      // The point of the ray nearest to the entity must lie within its radius and 1.3 m.
      float along = std::max(offset.DotProduct(view), 0.0f);
      float aside = (offset - view * along).Size();
      const LODShape *shape = entity->GetShape();
      float radius = shape ? shape->BoundingSphere() : 0.1f;
      if (aside > radius + 1.3f)
        continue;
      float angle = cosine > 1.0f ? 0.0f : std::acos(cosine);
      float facing = entity->_direction.DotProduct(view) <= 0 ? 1.0f : 0.001f;
      float score = entity->GetFocusInterest() * std::max(1.0f - angle / halfFov, 0.05f) / (distance + bias) *
                    (1.0f - facingWeight + facingWeight * facing);
      if (score > bestScore)
      {
        bestScore = score;
        best = entity;
      }
    }
  }
  if (best)
    return (best->WorldPosition() - eye).Size();

  // Else what the view ray meets first: the ground or the sea, or an object before them.
  float reach = std::min(GetViewDistance(), 100.0f);
  if (!_landscape)
    return minDistance;
  float result = std::max(minDistance, _landscape->IntersectWithGroundOrSea(eye, view, 0, reach));
  _landscape->ObjectCollisionLine(WorldFocus::RayHits, eye, eye + view * reach, leaveOut);
  for (int32_t i = 0; i < WorldFocus::RayHits.Size(); i++)
  {
    float distance = WorldFocus::RayHits[i]._t * reach;
    if (distance >= minDistance && distance < result)
      result = distance;
  }
  return result;
}

void World::StartBlackInEffect()
{
  Ref<TitleEffect> effect = CreateTitleEffect(TitleBlackIn, "", 0);
  SetCutEffect(0, effect.GetRef());
}
