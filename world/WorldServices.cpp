// Small services of the world: the vehicle init statements, the radio channels the player
// hears, the entities that affect an area and the addon actions of the argument bank.
#include "world/World.h"

#include "ai/AIBrain.h"
#include "ai/AICenter.h"
#include "ai/AIGroup.h"
#include "app/CommandLine.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/UnixPath.h"
#include "network/NetworkManager.h"
#include "script/commands/GameDataObject.h"
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "soldier/Person.h"
#include "world/SubstituteParameter.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace
{
// Links the player's link to channel and makes it heard, first silencing the channel it
// linked before when that is another one; with no channel, silences and clears the link.
void LinkPlayerChannel(LLink<RadioChannel> &link, RadioChannel *channel)
{
  RadioChannel *previous = link.GetLink();
  if (previous && previous != channel)
    previous->SetAudible(false);
  link = channel;
  if (channel)
    channel->SetAudible(true);
}

// Whether name is a plain class name: a letter or underscore, then letters, digits and
// underscores. Anything else could carry script text into the statement it fills.
bool IsPlainClassName(const char *name)
{
  if (!name || !(std::isalpha((unsigned char)name[0]) || name[0] == '_'))
    return false;
  for (const char *c = name; *c; c++)
    if (!(std::isalnum((unsigned char)*c) || *c == '_'))
      return false;
  return true;
}

// The part of path after its last separator.
const char *NameAfterLastSeparator(const char *path)
{
  const char *name = path;
  for (const char *c = path; *c; c++)
    if (*c == '\\' || *c == '/')
      name = c + 1;
  return name;
}

// Copies source to destination, logging a failure.
void CopyAddonFile(const RefString &source, const RefString &destination)
{
  if (!CopyFileUnix(source.Text(), destination.Text()))
    LogLine("Cannot copy %s to %s", source.Text(), destination.Text());
}

// Installs the bank file into the addons folder of the mod folder name (empty: the core
// folder) below the current folder, with its signature files.
void InstallAddonBank(const char *bank, const char *name)
{
  // The mod folder name becomes a path part: it must stay below the current folder.
  if (name[0] && (!IsSafeContentPath(name) || std::strchr(name, ':')))
  {
    LogLine("Addon install refused: bad folder name %s", name);
    return;
  }
  if (!bank[0])
    return;
  RefString target(".\\");
  if (name[0])
    target = target + name + "\\";
  target = target + "addons\\";
  // Create every folder of the target path ("." exists).
  for (int32_t i = 2; i < target.GetLength(); i++)
    if (target.Text()[i] == '\\' || target.Text()[i] == '/')
      CreateDirectoryUnix(RefString::FromChars(target.Text(), i).Text());
  const char *bankName = NameAfterLastSeparator(bank);
  CopyAddonFile(RefString(bank), target + bankName);

  // The signatures: "<bank file name>.<anything>.jqsign" in the bank's folder.
  RefString folder = bankName == bank ? RefString(".") : RefString::FromChars(bank, int32_t(bankName - bank - 1));
  if (folder.GetLength() == 0)
    folder = RefString("/");
  DIR *dir = OpenDirUnix(folder.Text());
  if (!dir)
    return;
  size_t bankLength = std::strlen(bankName);
  const char *suffix = ".jqsign";
  size_t suffixLength = std::strlen(suffix);
  while (dirent *entry = readdir(dir))
  {
    if (entry->d_type == DT_LNK || entry->d_type == DT_DIR)
      continue;
    const char *file = entry->d_name;
    size_t length = std::strlen(file);
    if (length < bankLength + 1 + suffixLength || strncasecmp(file, bankName, bankLength) != 0 ||
        file[bankLength] != '.' || strcasecmp(file + length - suffixLength, suffix) != 0)
      continue;
    CopyAddonFile(folder + "\\" + file, target + file);
  }
  closedir(dir);
}
} // namespace

void World::ExecuteWithThis(const char *statement, Object *object)
{
  GameVarSpace locals(GGameState->GetLocalVariables(), false);
  GGameState->BeginContext(&locals);
  GGameState->VarSetLocal("this", GameValueOfObject(object), false, true);
  GGameState->Execute(statement, DefaultEvaluationFlags, _missionNamespace);
  GGameState->EndContext();
}

void World::SetVehicleInit(EntityAI *vehicle, const char *statement)
{
  if (!vehicle)
    return;
  _vehicleInits.Add(VehicleInitMessage(vehicle, RefString(statement ? statement : "")));
}

void World::ClearVehicleInit(Object *object)
{
  for (int32_t i = _vehicleInits.Size() - 1; i >= 0; i--)
    if (_vehicleInits[i].GetVehicle() == object)
      _vehicleInits.Delete(i);
}

void World::ProcessVehicleInits()
{
  // A statement may queue further statements; those added now go with the rest below.
  int32_t count = _vehicleInits.Size();
  for (int32_t i = 0; i < count; i++)
  {
    VehicleInitMessage message = _vehicleInits[i];
    if (EntityAI *vehicle = message.GetVehicle())
      ExecuteWithThis(message.GetInit().Text(), vehicle);
  }
  for (int32_t i = 0; i < count && i < _vehicleInits.Size(); i++)
    if (EntityAI *vehicle = _vehicleInits[i].GetVehicle())
      vehicle->AfterInitialisationNotification();
  if (_mode == 0)
    for (int32_t i = 0; i < count && i < _vehicleInits.Size(); i++)
      if (_vehicleInits[i].GetVehicle())
        GetNetworkManager().SendVehicleInit(_vehicleInits[i]);
  _vehicleInits.Clear();
}

AIBrain *World::GetControllingBrain(Object *object) const
{
  EntityAI *vehicle = CastToEntityAI(object);
  if (!vehicle)
    return nullptr;
  AIBrain *commander = vehicle->CommanderUnit();
  return commander && commander->GetPerson() ? commander : nullptr;
}

bool World::CanUseRadio(AIBrain *brain) const
{
  if (!brain)
    return false;
  if (EntityAI *vehicle = brain->GetVehicleIn())
    if (vehicle->HasRadio())
      return true;
  Person *person = brain->GetPerson();
  return person && person->HasRadio();
}

void World::UpdatePlayerRadio()
{
  AIBrain *brain = GetControllingBrain(_cameraOn.GetLink());
  AIGroup *group = nullptr;
  AICenter *center = nullptr;
  if (brain && CanUseRadio(brain) && brain->GetGroup())
  {
    group = brain->GetGroup();
    center = group->GetCenter();
  }
  bool audible = _enableRadio;
  if (_mode == 1)
  {
    Person *player = dynamic_cast<Person *>(_realPlayer.GetLink());
    AIBrain *playerBrain = player ? player->Brain() : nullptr;
    if (!playerBrain || !playerBrain->IsAlive())
      audible = false;
  }
  _globalRadio.SetAudible(audible);
  bool intro = _mode == 2;
  LinkPlayerChannel(_playerSideChannel, audible && center ? &center->GetSideChannel() : nullptr);
  LinkPlayerChannel(_playerCommandChannel,
                    audible && center && brain->IsGroupLeader() ? &center->GetCommandChannel() : nullptr);
  LinkPlayerChannel(_playerGroupChannel, audible && group && !intro ? &group->GetRadio() : nullptr);
  EntityAI *vehicleIn = brain ? brain->GetVehicleIn() : nullptr;
  LinkPlayerChannel(_playerVehicleChannel, audible && vehicleIn && !intro ? &vehicleIn->GetRadio() : nullptr);
}

void World::CollectEntitiesAffectingArea(AutoArray<LLink<Entity>> &out, const Vector3P &position, float radius)
{
  for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
  {
    EntityList &list = _vehicles[level];
    for (int32_t i = 0; i < list.Size(); i++)
      if (list[i]->AffectsArea(position, radius))
        out.Add(LLink<Entity>(list[i]));
  }
}

void World::DoAddonAction(int32_t kind, const char *name)
{
  if (!name)
    name = "";
  _lastAddonActionKind = kind;
  _lastAddonActionName = RefString(name);
  const CommandLineOptions &options = GetOptions();
  switch (kind)
  {
  case 0:
    InstallAddonBank(options._fileArgument, name);
    break;
  case 1:
    // The main menu display takes the pending mission; no display exists on this program
    // yet, so the mission is not started.
    break;
  case 2:
  case 3:
  {
    if (!IsPlainClassName(name))
    {
      LogLine("Addon action refused: %s is not a class name", name);
      break;
    }
    ParamEntryHandle entry = GetGameConfig().FindEntry(kind == 2 ? "pboTryEntity" : "pboTryWeapon");
    if (!entry || entry->IsClass())
      break;
    RefString statement = SubstituteParameter(entry->GetValue().Text(), name);
    GameVarSpace locals(GGameState->GetLocalVariables(), false);
    GGameState->BeginContext(&locals);
    GGameState->Execute(statement.Text(), DefaultEvaluationFlags, _missionNamespace);
    GGameState->EndContext();
    break;
  }
  default:
    break;
  }
}
