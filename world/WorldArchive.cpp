// The world state archive: every key of the running game in its fixed order, with its
// minimum version and default, for saving and for the two loading passes.
#include "world/World.h"

#include "ai/AICenter.h"
#include "ai/AITeamMember.h"
#include "config/GameConfig.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "config/archive/ClassDb.h"
#include "config/archive/ParamArchive.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "core/UnixPath.h"
#include "landscape/Landscape.h"
#include "network/NetworkManager.h"
#include "objects/Object.h"
#include "script/GameDataNamespace.h"
#include "script/GameState.h"
#include "script/GameValueSerialize.h"
#include "script/scripts/ScriptVM.h"
#include "ui/DifficultyTable.h"
#include "ui/MissionFolder.h"
#include "core/Progress.h"
#include "world/Clock.h"
#include "world/EntityArrayArchive.h"
#include "world/Location.h"

#include <cmath>
#include <cstdio>
#include <cstring>

bool GShowSubtitles = true;
int32_t GAIFeatures = 3;
GameValue GGlobalEventHandlers[GlobalEventHandlerCount];

namespace
{

// The application version every save carries.
constexpr int32_t AppVersionMajor = 1;
constexpr int32_t AppVersionMinor = 10;

// The names of the global event handlers in archive order.
constexpr const char *EventHandlerNames[GlobalEventHandlerCount] = {
    "OnMapSingleClick",   "OnMapSingleClickParams", "OnHCGroupSelectionChanged", "OnCommandModeChanged",
    "OnGroupIconClick",   "OnGroupIconOverEnter",   "OnGroupIconOverLeave",      "OnTeamSwitch"};

// The value-to-name tables of the archive.
struct ArchiveTables
{
  EnumName _gameMode[6] = {{0, InternedString("NETWARE")}, {1, InternedString("ARCADE")},
                           {2, InternedString("INTRO")},   {1, InternedString("NORMAL")},
                           {1, InternedString("TRAINING")}, {-1, InternedString()}};
  EnumName _endMission[10] = {{0, InternedString("CONTINUE")}, {1, InternedString("KILLED")},
                              {2, InternedString("LOSER")},    {3, InternedString("END1")},
                              {4, InternedString("END2")},     {5, InternedString("END3")},
                              {6, InternedString("END4")},     {7, InternedString("END5")},
                              {8, InternedString("END6")},     {-1, InternedString()}};
  EnumName _cameraType[6] = {{0, InternedString("INTERNAL")}, {1, InternedString("GUNNER")},
                             {2, InternedString("EXTERNAL")}, {3, InternedString("GROUP")},
                             {0, InternedString("CARGO")},    {-1, InternedString()}};
};

const ArchiveTables &Tables()
{
  static NoDestroy<ArchiveTables> tables;
  return tables._value;
}

// The structure error of the installed database (3 when it gives none).

// Reports a value of the save that cannot be used and answers the structure error.
int32_t RefuseValue(ParamArchive &archive, const char *name, const char *what)
{
  archive.SetErrorContext(name);
  ReportLine("%s: %s", ParamArchive::LastErrorContext().Text(), what);
  return ParamArchive::StructureError();
}

// Raises a flag for the lifetime of the scope and lowers it on every way out.
class FlagScope
{
public:
  explicit FlagScope(bool &flag) : _flag(flag) { _flag = true; }
  ~FlagScope() { _flag = false; }
  FlagScope(const FlagScope &) = delete;
  FlagScope &operator=(const FlagScope &) = delete;

private:
  bool &_flag;
};

// Sets the archive's parameter object for the lifetime of the scope.
class ParamsScope
{
public:
  ParamsScope(ParamArchive &archive, void *params) : _archive(archive), _previous(archive.GetParams())
  {
    archive.SetParams(params);
  }
  ~ParamsScope() { _archive.SetParams(_previous); }
  ParamsScope(const ParamsScope &) = delete;
  ParamsScope &operator=(const ParamsScope &) = delete;

private:
  ParamArchive &_archive;
  void *_previous;
};

// Whether the key is touched in this direction: saving, or loading in one of the passes.
bool Touches(const ParamArchive &archive, bool pass1, bool pass2)
{
  return archive.IsSaving() || (archive.GetPass() == 1 && pass1) || (archive.GetPass() == 2 && pass2);
}

// An enumeration with a default: not written when equal to it; a missing key (or an archive
// older than minVersion) loads it. A name no row holds is refused (it would index tables).
int32_t SerializeEnumDef(ParamArchive &archive, const char *name, int32_t &value, int32_t minVersion,
                         const EnumName *table, int32_t defaultValue)
{
  if (archive.IsSaving())
    return value == defaultValue ? 0 : archive.SerializeEnum(name, value, minVersion, table);
  if (archive.GetPass() != 1)
    return 0;
  if (archive.GetArVersion() < minVersion || !archive.HasEntry(name))
  {
    value = defaultValue;
    return 0;
  }
  int32_t loaded = value;
  if (int32_t result = archive.SerializeEnum(name, loaded, minVersion, table))
    return result;
  if (loaded == EnumValueNotFound)
    return RefuseValue(archive, name, "Value out of range");
  value = loaded;
  return 0;
}

// A float read from a save must be a number: NaN or infinity is refused.
int32_t SerializeFiniteFloat(ParamArchive &archive, const char *name, float &value, int32_t minVersion,
                             const float *defaultValue)
{
  float loaded = value;
  int32_t result = defaultValue ? archive.SerializeFloatDef(name, loaded, minVersion, *defaultValue)
                                : archive.SerializeFloat(name, loaded, minVersion);
  if (result != 0 || archive.IsSaving())
    return result;
  if (!std::isfinite(loaded))
    return RefuseValue(archive, name, "Value out of range");
  value = loaded;
  return 0;
}

// A name from a save that becomes part of a path: empty, or a safe relative content path.
int32_t CheckContentName(ParamArchive &archive, const char *name, const RefString &value)
{
  if (value.GetLength() == 0 || IsSafeContentPath(value.Text(), size_t(value.GetLength())))
    return 0;
  return RefuseValue(archive, name, "Path refused");
}

// An empty subclass for state whose owner keeps nothing yet (the global radio channel).
struct EmptyObject : SerializeClass
{
  int32_t Serialize(ParamArchive &) override { return 0; }
};

// The global clock as a saveable object.
struct ClockObject : SerializeClass
{
  int32_t Serialize(ParamArchive &archive) override { return GClock.Serialize(archive); }
};

// The world's addons as the array of strings "addons" (nothing written when empty).
int32_t SerializeAddons(ParamArchive &archive, AutoArray<RefString> &addons)
{
  if (archive.GetArVersion() < 1)
    return 0;
  if (archive.IsSaving())
  {
    if (addons.Size() == 0)
      return 0;
    ClassEntry *array = archive.OpenArray("addons");
    if (!array)
      return ParamArchive::NoEntryCode();
    for (const RefString &addon : addons)
      array->AddStringValue(addon.Text());
    archive.CloseArray(array);
    delete array;
    return 0;
  }
  addons.Clear();
  ClassEntry *array = archive.OpenArray("addons");
  if (!array)
    return 0;
  int32_t size = array->GetSize();
  for (int32_t i = 0; i < size && i < ArchiveMaxItems; i++)
  {
    ClassArrayItem *item = array->GetItem(i);
    if (item)
      addons.Add(item->GetValue());
    delete item;
  }
  delete array;
  return 0;
}

// Checks that every addon is present (a class of CfgPatches); logs and shows the missing.
bool CheckAddons(World &world, const AutoArray<RefString> &addons)
{
  ParamEntryHandle patches = GetGameConfig().FindEntry("CfgPatches");
  RefString missing;
  for (const RefString &addon : addons)
  {
    ParamEntryHandle patch = patches && patches->IsClass() ? patches->FindEntry(addon.Text()) : ParamEntryHandle();
    if (patch && patch->IsClass())
      continue;
    missing = missing.GetLength() == 0 ? addon : missing + ", " + addon.Text();
  }
  if (missing.GetLength() == 0)
    return true;
  LogLine("Missing addons detected: %s", missing.Text());
  world.ShowWarningMessage(missing.Text());
  return false;
}

// The frame of an array kept as the class name with "items" and "Item%d": nothing below
// minVersion or for an empty array being saved; loading without the class empties the array
// when emptyWhenMissing, else fails on the missing entry. A load hands the count it read to
// sized(sub, count, pass), which sizes the array in pass 1; each item's class goes to
// each(i, element, pass). Both answer a result, 0 to go on.
template <class Array, class Sized, class Each>
int32_t SerializeItems(ParamArchive &archive, const char *name, Array &array, int32_t minVersion,
                       bool emptyWhenMissing, Sized sized, Each each)
{
  if (archive.GetArVersion() < minVersion)
    return 0;
  if (archive.IsSaving() && array.Size() == 0)
    return 0;
  ParamArchive sub;
  if (!archive.OpenSubclass(name, sub))
  {
    if (archive.IsLoading() && emptyWhenMissing)
    {
      array.Clear();
      return 0;
    }
    archive.SetErrorContext(name);
    return ParamArchive::NoEntryCode();
  }
  int32_t count = array.Size();
  int32_t pass = sub.GetPass();
  int32_t result = sub.SerializeItemCount(count);
  if (result == 0 && archive.IsLoading())
    result = sized(sub, count, pass);
  char item[32];
  for (int32_t i = 0; result == 0 && i < count; i++)
  {
    std::snprintf(item, sizeof(item), "Item%d", int(i));
    ParamArchive element;
    if (!sub.OpenSubclass(item, element, archive.IsSaving()))
    {
      sub.SetErrorContext(item);
      result = ParamArchive::NoEntryCode();
      break;
    }
    result = each(i, element, pass);
    sub.CloseSubclass(element);
  }
  archive.CloseSubclass(sub);
  return result;
}

// An array of counted objects as "items" and "Item%d"; saving an empty array writes
// nothing, loading a missing class in pass 1 (or into an empty array) empties it; pass 1
// makes the elements with create.
template <class T, class Create>
int32_t SerializeObjectArray(ParamArchive &archive, const char *name, RefArray<T> &array, int32_t minVersion,
                             Create create)
{
  auto sized = [&](ParamArchive &sub, int32_t count, int32_t pass)
  {
    if (pass != 1)
      return array.Size() != count ? RefuseValue(sub, "items", "Item count not matching") : 0;
    array.Clear();
    for (int32_t i = 0; i < count; i++)
      array.Add(Ref<T>(create()));
    return 0;
  };
  auto each = [&](int32_t i, ParamArchive &element, int32_t)
  { return array[i] ? array[i]->Serialize(element) : 0; };
  bool emptyWhenMissing = archive.GetPass() == 1 || array.Size() == 0;
  return SerializeItems(archive, name, array, minVersion, emptyWhenMissing, sized, each);
}

// A script list as "items" and "Item%d", each holding the script's own entries in the class
// "Script" and the entry's "age" (default 0). Saving writes the scripts that wanted accepts
// (nothing when none); pass 1 makes them with create in the state's current namespace. A
// script whose entries cannot be used is reported and dropped (its entry stays empty, so that
// the items keep their places for pass 2 and for the links to line-based scripts, and goes at
// the next script step); the load goes on.
template <class Entry, class Create, class Wanted>
int32_t SerializeScriptList(ParamArchive &archive, const char *name, AutoArray<Entry> &entries, int32_t minVersion,
                            Create create, Wanted wanted)
{
  if (archive.GetArVersion() < minVersion)
    return 0;
  bool saving = archive.IsSaving();
  int32_t pass = archive.GetPass();
  int32_t count = 0;
  if (saving)
  {
    for (int32_t i = 0; i < entries.Size(); i++)
      if (entries[i]._script && wanted(*entries[i]._script))
        count++;
    if (count == 0)
      return 0;
  }
  ParamArchive sub;
  if (!archive.OpenSubclass(name, sub))
  {
    if (!saving)
    {
      if (pass == 1)
        entries.Clear();
      return 0;
    }
    archive.SetErrorContext(name);
    return ParamArchive::NoEntryCode();
  }
  int32_t result = sub.SerializeItemCount(count);
  if (result == 0 && !saving)
  {
    if (pass == 1)
    {
      entries.Clear();
      entries.Resize(count);
    }
    else if (entries.Size() != count)
      result = RefuseValue(sub, "items", "Item count not matching");
  }
  char item[32];
  for (int32_t i = 0, index = 0; result == 0 && index < count; i++)
  {
    if (saving && !(entries[i]._script && wanted(*entries[i]._script)))
      continue;
    Entry &entry = entries[saving ? i : index];
    std::snprintf(item, sizeof(item), "Item%d", int(index++));
    if (!saving && pass == 1)
    {
      entry._script = create();
      entry._age = 0;
    }
    if (!entry._script)
      continue;
    ParamArchive element;
    if (!sub.OpenSubclass(item, element, saving))
    {
      sub.SetErrorContext(item);
      result = ParamArchive::NoEntryCode();
      break;
    }
    int32_t scriptResult = 0;
    ParamArchive script;
    if (element.OpenSubclass("Script", script, saving))
    {
      scriptResult = entry._script->Serialize(script);
      element.CloseSubclass(script);
    }
    else
    {
      element.SetErrorContext("Script");
      scriptResult = ParamArchive::NoEntryCode();
    }
    if (scriptResult == 0)
      scriptResult = element.SerializeFloatDef("age", entry._age, 1, 0);
    if (scriptResult == 0 && !std::isfinite(entry._age))
      scriptResult = RefuseValue(element, "age", "Not a finite number");
    sub.CloseSubclass(element);
    if (scriptResult == 0)
      continue;
    if (saving)
      result = scriptResult;
    else
    {
      ReportLine("%s %s: script dropped, its saved state cannot be loaded (error %d)", name, item, int(scriptResult));
      entry._script = nullptr;
    }
  }
  archive.CloseSubclass(sub);
  return result;
}

// An array of links to objects as "items" and "Item%d", each holding the object's "oid";
// the links are read in pass 2.
int32_t SerializeLinkArray(ParamArchive &archive, const char *name, AutoArray<LLink<Object>> &array,
                           int32_t minVersion)
{
  auto sized = [&](ParamArchive &, int32_t count, int32_t pass)
  {
    if (pass == 1)
      array.Resize(count);
    return 0;
  };
  auto each = [&](int32_t i, ParamArchive &element, int32_t pass)
  {
    if (archive.IsSaving())
    {
      Object *object = array[i].GetLink();
      return object ? object->SaveRef(element) : 0;
    }
    if (pass == 2 && i < array.Size())
    {
      // The identity is a plain value, read as in pass 1.
      element.SetPass(1);
      array[i] = Object::LoadRef(element);
    }
    return 0;
  };
  return SerializeItems(archive, name, array, minVersion, true, sized, each);
}

// The AI center of a side as a link: a class with its "side" and "aiMode" when it exists;
// loading pass 1 makes the center again, or none when the class is absent.
int32_t SerializeCenterLink(ParamArchive &archive, const char *key, World &world, int32_t index, int32_t side)
{
  if (archive.GetArVersion() < 1)
    return 0;
  ParamArchive sub;
  if (archive.IsSaving())
  {
    AICenter *center = world.GetCenter(index);
    if (!center)
      return 0;
    if (!archive.OpenSubclass(key, sub))
      return ParamArchive::NoEntryCode();
    int32_t savedSide = center->GetSide();
    int32_t aiMode = center->GetAIMode();
    int32_t result = sub.SerializeInt("side", savedSide, 1);
    if (result == 0)
      result = sub.SerializeIntDefVal("aiMode", aiMode, 1, 1);
    archive.CloseSubclass(sub);
    return result;
  }
  if (archive.GetPass() != 1)
    return 0;
  if (!archive.OpenSubclass(key, sub))
  {
    world.SetCenter(index, nullptr);
    return 0;
  }
  int32_t savedSide = -1;
  int32_t aiMode = 1;
  int32_t result = sub.SerializeInt("side", savedSide, 1);
  if (result == 0)
    result = sub.SerializeIntDefVal("aiMode", aiMode, 1, 1);
  if (result == 0 && (savedSide != side || aiMode < 1 || aiMode > 3))
    result = RefuseValue(sub, "side", "Center out of range");
  archive.CloseSubclass(sub);
  if (result == 0)
  {
    AICenter *center = new AICenter(side, aiMode);
    center->SetNetworkGame(world.GetModeAtLoad() == 0);
    world.SetCenter(index, center);
  }
  return result;
}

// A global event handler: not written while it holds nothing; a missing key loads nothing.
int32_t SerializeEventHandler(ParamArchive &archive, const char *key, GameValue &value)
{
  if (archive.GetArVersion() < 1)
    return 0;
  if (archive.IsSaving())
    return value.IsNil() ? 0 : SerializeGameValueItem(archive, key, value, 1);
  if (!archive.HasEntry(key))
  {
    if (archive.GetPass() == 1)
      value = GameValue();
    return 0;
  }
  return SerializeGameValueItem(archive, key, value, 1);
}

// The sides of the five centers and their keys.
constexpr int32_t ArchiveCenterSides[World::CenterCount] = {0, 1, 2, 3, 7};
constexpr const char *CenterKeys[World::CenterCount] = {"EastCenter", "WestCenter", "GuerrilaCenter",
                                                        "CivilianCenter", "LogicCenter"};

} // namespace

int32_t World::SerializeState(ParamArchive &archive)
{
  if (_serializing)
  {
    LogLine("%s", "World state archive already running");
    return LSUnknownError;
  }
  FlagScope serializing(_serializing);
  bool saving = archive.IsSaving();
  bool pass1 = !saving && archive.GetPass() == 1;
  bool pass2 = !saving && archive.GetPass() == 2;
  const ArchiveTables &tables = Tables();

  // Keys 1 to 16: header and game settings.
  if (Touches(archive, true, false))
  {
    int32_t major = AppVersionMajor;
    int32_t minor = AppVersionMinor;
    if (int32_t result = archive.SerializeIntDefVal("appVersionMajor", major, 1, 0))
      return result;
    if (int32_t result = archive.SerializeIntDefVal("appVersionMinor", minor, 1, 0))
      return result;
    if (pass1 && (major != AppVersionMajor || minor != AppVersionMinor))
    {
      ShowWarningMessage(LocalizeStringKey("STR_INCOMPATIBLE_LOAD_GAME_ATTEMPT").Text());
      bool older = major < AppVersionMajor || (major == AppVersionMajor && minor < AppVersionMinor);
      return older ? LSVersionTooOld : LSVersionTooNew;
    }
    int32_t gameTime = GGameClockMs;
    if (int32_t result = archive.SerializeIntDefVal("GlobTime", gameTime, 1, 0))
      return result;
    RefString campaign = CurrentCampaignName();
    if (int32_t result = archive.SerializeStringDefCStr("CurrentCampaign", campaign, 1, ""))
      return result;
    if (pass1)
    {
      GGameClockMs = gameTime;
      SelectCampaign(campaign.Text());
    }
  }
  if (int32_t result = archive.SerializeStringDefCStr("CurrentBattle", CurrentBattleName(), 1, ""))
    return result;
  if (int32_t result = archive.SerializeStringDefCStr("CurrentMission", CurrentMissionName(), 1, ""))
    return result;
  if (saving || pass1)
  {
    int32_t mode = _mode;
    if (int32_t result = archive.SerializeEnum("mode", mode, 1, tables._gameMode))
      return result;
    if (pass1)
    {
      if (mode < 0 || mode > 2)
        return RefuseValue(archive, "mode", "Value out of range");
      _mode = _modeAtLoad = mode;
    }
  }
  if (int32_t result = SerializeEnumDef(archive, "endMission", _endMission, 1, tables._endMission, 0))
    return result;
  if (int32_t result = archive.SerializeBoolWithDefault("endMissionCheated", _endMissionCheated, 1, false))
    return result;
  if (int32_t result = archive.SerializeBoolWithDefault("savingEnabled", _savingEnabled, 1, true))
    return result;
  if (Touches(archive, true, false))
  {
    DifficultyTable &difficulty = GetDifficultyTable();
    RefString level;
    if (difficulty._current >= 0 && difficulty._current < difficulty._levels.Size())
      level = difficulty._levels[difficulty._current]._name;
    if (int32_t result = archive.SerializeStringDefCStr("difficulty", level, 1, ""))
      return result;
    if (pass1)
    {
      difficulty._current = difficulty._default;
      int32_t found = difficulty.FindLevel(level.Text());
      if (found >= 0)
        difficulty._current = found;
    }
  }
  if (int32_t result = archive.SerializeIntDefVal("nextMagazineID", _nextMagazineID, 1, 0))
    return result;
  if (Touches(archive, true, false))
    if (int32_t result = archive.SerializeBoolWithDefault("showSubtitles", GShowSubtitles, 1, true))
      return result;
  if (int32_t result = archive.SerializeBoolWithDefault("enableRadio", _enableRadio, 1, true))
    return result;
  if (int32_t result = archive.SerializeBoolWithDefault("enableSentences", _enableSentences, 1, true))
    return result;
  {
    // The global radio channel keeps no state of its own yet.
    EmptyObject radio;
    if (int32_t result = archive.SerializeObject("Radio", radio, 1))
      return result;
  }

  // Keys 17 to 26: world, landscape and mission identity.
  if (Touches(archive, true, false))
  {
    RefString worldName = _landscapeName;
    // The reset and the landscape switch (which resets again) must not undo what the keys
    // before them loaded: the game time, the next magazine identifier and the mode (kept as
    // the mode at load).
    int32_t gameTime = GGameClockMs;
    int32_t nextMagazine = _nextMagazineID;
    auto resetKeepingLoaded = [&](auto &&reset) {
      bool keepTime = _keepGameTime;
      _keepGameTime = true;
      reset();
      _keepGameTime = keepTime;
      GGameClockMs = gameTime;
      _nextMagazineID = nextMagazine;
    };
    if (pass1)
    {
      resetKeepingLoaded([this] { ClearAndReset(); });
      // Not yet: the global mission template is cleared here once it exists.
    }
    if (int32_t result = archive.SerializeString("worldName", worldName, 1))
      return result;
    if (pass1)
    {
      // The world class name: the part after the last backslash, cut at the first dot.
      const char *text = worldName.Text();
      const char *slash = std::strrchr(text, '\\');
      RefString name(slash ? slash + 1 : text);
      if (const char *dot = std::strchr(name.Text(), '.'))
        name = RefString::FromChars(name.Text(), int32_t(dot - name.Text()));
      if (int32_t result = CheckContentName(archive, "worldName", name))
        return result;
      RefreshCurrentProgress();
      resetKeepingLoaded([&] { SwitchLandscape(name.Text()); });
      _landscapeName = name;
      RefreshCurrentProgress();
      // Not yet: the world's map display is created here once it exists.
      RefreshCurrentProgress();
    }
    AutoArray<RefString> addons;
    for (int32_t i = 0; i < _activeAddons.Size(); i++)
      addons.Add(RefString(_activeAddons[i].Text()));
    if (int32_t result = SerializeAddons(archive, addons))
      return result;
    if (pass1)
    {
      if (!CheckAddons(*this, addons))
        return LSReserved;
      ActivateAddons(addons, _landscapeName.Text());
    }
  }
  {
    // The landscape keeps no state of its own yet.
    EmptyObject landscape;
    if (int32_t result = archive.SerializeObject("Landscape", landscape, 1))
      return result;
  }
  if (Touches(archive, true, false))
  {
    CurrentMissionFolder &folder = GetCurrentMissionFolder();
    bool userMission = folder._userMission;
    RefString directory = folder._directory;
    RefString subdirectory = folder._subdirectory;
    RefString mission = folder._mission;
    RefString sourcePath = folder._sourcePath;
    RefString displayName = folder._displayName;
    RefString filenameReal = folder._filenameReal;
    // The keys are addressed by name: the order of reading does not change the file.
    if (int32_t result = archive.SerializeBoolWithDefault("userMission", userMission, 1, false))
      return result;
    if (int32_t result = archive.SerializeStringDefCStr("directory", directory, 1, ""))
      return result;
    if (int32_t result = archive.SerializeStringDefCStr("subdirectory", subdirectory, 1, ""))
      return result;
    if (int32_t result = archive.SerializeStringDefCStr("mission", mission, 1, ""))
      return result;
    if (int32_t result = archive.SerializeStringDefCStr("missionParameters", sourcePath, 1, ""))
      return result;
    if (int32_t result = archive.SerializeStringDefCStr("missionDisplayName", displayName, 1, ""))
      return result;
    if (int32_t result = archive.SerializeStringDefCStr("filenameReal", filenameReal, 1, ""))
      return result;
    if (pass1)
    {
      // The folders name files of the mission: only relative names inside the content.
      if (int32_t result = CheckContentName(archive, "directory", directory))
        return result;
      if (int32_t result = CheckContentName(archive, "subdirectory", subdirectory))
        return result;
      SetMissionDirectory(userMission, directory.Text(), false);
      SelectMissionFull(_landscapeName.Text(), mission.Text(), subdirectory.Text(), sourcePath.Text(),
                        displayName.Text(), false);
      folder._filenameReal = filenameReal;
      // Not yet: the "Mission" section of the mission template is loaded here once the
      // template exists.
    }
  }

  // Keys 27 to 48: views, entity lists, teams, sensors, clock and script state.
  // Not yet: the map display's archive runs here once displays have an archive operation.
  const float zero = 0;
  if (int32_t result = SerializeFiniteFloat(archive, "viewDistMin", _viewDistMin, 0, &zero))
    return result;
  if (int32_t result = SerializeFiniteFloat(archive, "viewDistHard", _viewDistHard, 0, &zero))
    return result;
  if (int32_t result = SerializeFiniteFloat(archive, "terrainGridHard", _terrainGridHard, 0, &zero))
    return result;
  if (int32_t result = archive.SerializeIntDefVal("aiFeatures", GAIFeatures, 0, 0))
    return result;
  // The engine's archive hook stores nothing on this system.
  // Not yet: loading recomputes the view distance here (pass 1) once the world keeps one.
  if (archive.GetArVersion() >= 1)
    if (int32_t result = SerializeEntityLists(archive))
      return result;
  if (saving)
  {
    for (int32_t i = 0; i < _locations.Size(); i++)
      if (_locations[i])
        _locations[i]->_archiveId = ~i;
    for (int32_t i = 0; i < _teams.Size(); i++)
      if (_teams[i])
        _teams[i]->_archiveIndex = i;
  }
  if (int32_t result = SerializeObjectArray(archive, "Locations", _locations, 18, [] { return new Location(); }))
    return result;
  if (int32_t result = SerializeObjectArray(archive, "Agents", _agents, 19, [] { return new AITeamMember(); }))
    return result;
  if (int32_t result = SerializeObjectArray(archive, "Teams", _teams, 19, [] { return new AITeamMember(); }))
    return result;
  if (int32_t result = SerializeLinkArray(archive, "SwitchableUnits", _switchableUnits, 1))
    return result;
  if (int32_t result = archive.SerializeBoolWithDefault("teamSwitchEnabled", _teamSwitchEnabled, 1, true))
    return result;
  if (archive.GetArVersion() >= 1)
  {
    // The sensor list keeps no state of its own yet: only whether the world has one.
    EmptyObject sensors;
    if (saving)
    {
      if (_hasSensorList)
        if (int32_t result = archive.SerializeObject("SensorList", sensors, 1))
          return result;
    }
    else if (pass1)
    {
      _hasSensorList = archive.HasEntry("SensorList");
      if (_hasSensorList)
        if (int32_t result = archive.SerializeObject("SensorList", sensors, 1))
          return result;
    }
    else if (_hasSensorList)
    {
      if (int32_t result = archive.SerializeObject("SensorList", sensors, 1))
        return result;
    }
  }
  {
    ClockObject clock;
    if (int32_t result = archive.SerializeObject("Clock", clock, 1))
      return result;
  }
  {
    ParamsScope params(archive, GGameState);
    if (int32_t result = archive.SerializeVariableMap("GameState", _missionNamespace->GetVariables(), 1))
      return result;
  }
  float *weather[] = {&_actualOvercast, &_wantedOvercast, &_actualFog,        &_wantedFog,
                      &_speedOvercast,  &_weatherTime,    &_nextWeatherChange};
  const char *weatherKeys[] = {"actualOvercast", "wantedOvercast", "actualFog",        "wantedFog",
                               "speedOvercast",  "weatherTime",    "nextWeatherChange"};
  for (int32_t i = 0; i < 7; i++)
    if (int32_t result = SerializeFiniteFloat(archive, weatherKeys[i], *weather[i], 1, nullptr))
      return result;

  // Keys 49 to 71: player, camera, AI centers and scripts. A network game writes the
  // player's links and flags but does not read them.
  if (saving || _modeAtLoad != 0)
  {
    if (int32_t result = archive.SerializeRef<Object>("playerOn", _playerOn, 1))
      return result;
    if (int32_t result = archive.SerializeRef<Object>("cameraOn", _cameraOn, 1))
      return result;
    if (int32_t result = archive.SerializeRef<Object>("realPlayer", _realPlayer, 1))
      return result;
    if (int32_t result = archive.SerializeBoolWithDefault("playerManual", _playerManual, 1, true))
      return result;
    if (int32_t result = archive.SerializeBoolWithDefault("playerSuspended", _playerSuspended, 1, false))
      return result;
  }
  for (int32_t i = 0; i < CenterCount; i++)
    if (int32_t result = SerializeCenterLink(archive, CenterKeys[i], *this, i, ArchiveCenterSides[i]))
      return result;
  // Not yet: the mission-wide AI archive ("Markers", "Stats", "Synchronized",
  // "VehiclesMap", "SensorsMap") comes with the AI centers' missions.
  {
    // Loaded scripts take the mission namespace as their own.
    ParamsScope params(archive, GGameState);
    Ref<GameDataNamespace> current = GGameState ? GGameState->GetGlobalNamespace() : nullptr;
    if (GGameState && !saving && pass1)
      GGameState->SetGlobalNamespace(_missionNamespace);
    int32_t result = SerializeScriptList(
        archive, "Scripts", _sqsScripts, 3, [] { return Ref<Script>(new Script()); },
        [](const Script &) { return true; });
    // A scheduled script whose save flag is cleared (disableSerialization) is not saved.
    if (result == 0)
      result = SerializeScriptList(
          archive, "VMs", _scripts, 16, [] { return Ref<ScriptVM>(new ScriptVM()); },
          [](ScriptVM &script) { return script.GetContext()._varsSerializable; });
    if (GGameState)
      GGameState->SetGlobalNamespace(current.GetRef());
    if (result)
      return result;
  }
  // Not yet: "FSMs" waits for the state machines' own archive and their factory by kind.
  if (int32_t result = archive.SerializeIntDefVal("nextFSMId", _nextFSMId, 1, 1))
    return result;
  {
    ParamsScope params(archive, GGameState);
    for (int32_t i = 0; i < GlobalEventHandlerCount; i++)
      if (int32_t result = SerializeEventHandler(archive, EventHandlerNames[i], GGlobalEventHandlers[i]))
        return result;
  }

  // Keys 72 to 83: camera and interface.
  if (archive.GetArVersion() >= 1)
  {
    ParamArchive sub;
    if (saving)
    {
      if (CameraEffect *effect = _cameraEffect.GetRef())
      {
        if (!archive.OpenSubclass("CameraEffect", sub))
          return ParamArchive::NoEntryCode();
        RefString type(effect->GetType());
        int32_t result = sub.SerializeString("type", type, 1);
        if (result == 0)
          result = effect->Serialize(sub);
        archive.CloseSubclass(sub);
        if (result)
          return result;
      }
    }
    else if (pass1)
    {
      CameraEffect *effect = nullptr;
      int32_t result = 0;
      if (archive.OpenSubclass("CameraEffect", sub))
      {
        effect = CameraEffect::CreateFromArchive(sub);
        if (effect)
          result = effect->Serialize(sub);
        archive.CloseSubclass(sub);
      }
      SetCameraEffect(effect);
      if (result)
        return result;
    }
    else if (CameraEffect *effect = _cameraEffect.GetRef())
    {
      if (archive.OpenSubclass("CameraEffect", sub))
      {
        int32_t result = effect->Serialize(sub);
        archive.CloseSubclass(sub);
        if (result)
          return result;
      }
    }
  }
  int32_t cameraType = saving ? (_camTypeTransition > 0.5f ? _camTypeNew : _camTypeOld) : _camType;
  if (int32_t result = SerializeEnumDef(archive, "camType", cameraType, 1, tables._cameraType, 0))
    return result;
  if (pass1)
    _camType = cameraType;
  if (int32_t result = archive.SerializeBoolWithDefault("cameraExternal", _cameraExternal, 1, false))
    return result;
  // Keys "Team%d" to "showHUD" belong to the in-game interface, which this program does not
  // have: they are neither written nor read.

  // Final steps.
  RefreshCurrentProgress();
  if (pass2)
  {
    SetCameraTypeNow(_camType);
    // Not yet: the camera update, the lighting, the player's side, the type bank, the
    // texture bank and the overcast of the landscape follow here once they exist.
  }
  // Not yet: the interface's marked entities ("MarkedEntities").
  if (pass1)
    _mode = _modeAtLoad;
  if (_mode == 0)
  {
    NetworkManager &network = GetNetworkManager();
    ParamArchive sub;
    if (saving)
    {
      if (!archive.OpenSubclass("MPInfo", sub))
        return ParamArchive::NoEntryCode();
      int32_t result = network.Serialize(sub);
      archive.CloseSubclass(sub);
      if (result)
        return result;
    }
    else if (archive.OpenSubclass("MPInfo", sub))
    {
      int32_t result = network.Serialize(sub);
      archive.CloseSubclass(sub);
      if (result)
        return result;
    }
    if (pass2)
    {
      network.RestoreGameStart();
      network.RestoreGameStep();
      network.RestoreGameFinish();
    }
  }
  RefreshCurrentProgress();
  return LSOK;
}

int32_t World::SerializeEntityLists(ParamArchive &archive)
{
  struct ListObject : SerializeClass
  {
    EntityList *_list = nullptr;
    EntitiesDistributed *_distributed = nullptr;
    int32_t Serialize(ParamArchive &archive) override
    {
      return _list ? _list->Serialize(archive) : _distributed->Serialize(archive);
    }
  };
  ListObject fast, vehicles, animals, slow, verySlow;
  fast._list = &_fastVehicles;
  vehicles._distributed = &_vehicles;
  animals._distributed = &_animals;
  slow._distributed = &_slowVehicles;
  verySlow._list = &_verySlowVehicles;
  if (int32_t result = archive.SerializeObject("FastVehicles", fast, 1))
    return result;
  if (int32_t result = archive.SerializeObject("Vehicles", vehicles, 1))
    return result;
  if (int32_t result = archive.SerializeObject("Animals", animals, 1))
    return result;
  if (int32_t result = archive.SerializeObject("SlowVehicles", slow, 1))
    return result;
  if (int32_t result = archive.SerializeObject("VerySlowVehicles", verySlow, 1))
    return result;
  if (int32_t result = SerializeEntityArray(archive, "OutVehicles", _outVehicles, 1))
    return result;
  if (archive.IsLoading() && archive.GetPass() == 2)
  {
    auto init = [](EntityList &list) {
      for (int32_t i = 0; i < list.Size(); i++)
        list[i]->InitState(Matrix4P(), false);
    };
    for (EntitiesDistributed *lists : {&_vehicles, &_animals, &_slowVehicles})
      for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
        init((*lists)[level]);
    init(_verySlowVehicles);
    if (_landscape)
      _landscape->RebuildObjectRegistration();
    for (int32_t i = 0; i < _outVehicles.Size();)
    {
      // Entities of kinds nobody knows were left empty by pass 1.
      if (!_outVehicles[i])
      {
        _outVehicles.Delete(i);
        continue;
      }
      _outVehicles[i]->_moveOut = Entity::OutOfLandscape;
      i++;
    }
  }
  if (int32_t result = archive.SerializeTime("NearImportance", _nearImportanceTime, 1))
    return result;
  return archive.SerializeTime("FarImportance", _farImportanceTime, 1);
}
