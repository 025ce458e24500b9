// Saved games: the save kinds and their files, saving, the two-pass load, the crash save,
// the counts of saved entities and the check of object identifiers.
#include "world/World.h"

#include "app/ProductInfo.h"
#include "app/engine/Engine.h"
#include "config/archive/ParamArchive.h"
#include "config/archive/ParamArchiveSave.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/MemoryFreeOnDemand.h"
#include "files/BankList.h"
#include "files/FileOnDisk.h"
#include "network/NetworkManager.h"
#include "script/GameDataNamespace.h"
#include "script/GameState.h"
#include "ui/chat/ChatList.h"
#include "ui/MissionFolder.h"
#include "core/Progress.h"
#include "ui/StartDisplays.h"

#include <algorithm>
#include <cstring>

namespace
{

// File names (before the extension) and script names of the save kinds.
constexpr const char *SaveFileNames[World::SaveKindCount] = {"autosave.", "save.",  "continue.", "save2.",
                                                             "save3.",    "save4.", "save5.",    "save6."};
constexpr const char *SaveKindNames[World::SaveKindCount] = {"Autosave",  "Usersave",  "Continue",  "Usersave2",
                                                             "Usersave3", "Usersave4", "Usersave5", "Usersave6"};

// Expected work of the loading progress for every saved entity.
constexpr float ProgressPerEntity = 200000.0f;

bool IsSaveKind(int32_t kind) { return kind >= 0 && kind < World::SaveKindCount; }

// Ends a progress block on every way out of a scope.
class ProgressScope
{
public:
  ProgressScope(const RefString &title, const char *display) : _progress(StartProgress(title, display)) {}
  ~ProgressScope() { FinishProgress(_progress.GetRef()); }
  ProgressScope(const ProgressScope &) = delete;
  ProgressScope &operator=(const ProgressScope &) = delete;

private:
  Ref<Progress> _progress;
};

// Makes a namespace the script state's current one for the lifetime of the scope.
class NamespaceScope
{
public:
  explicit NamespaceScope(GameDataNamespace *space)
      : _previous(GGameState ? GGameState->GetGlobalNamespace() : nullptr)
  {
    if (GGameState)
      GGameState->SetGlobalNamespace(space);
  }
  ~NamespaceScope()
  {
    if (GGameState)
      GGameState->SetGlobalNamespace(_previous.GetRef());
  }
  NamespaceScope(const NamespaceScope &) = delete;
  NamespaceScope &operator=(const NamespaceScope &) = delete;

private:
  Ref<GameDataNamespace> _previous;
};

// Loads path into archive: the binary form first, else the text form.
bool LoadArchiveFile(ParamArchiveLoad &archive, const char *path, GameDataNamespace *space, bool binaryOnly)
{
  if (binaryOnly)
    return archive.Load(path, true, false, nullptr, space);
  if (archive.Load(path, true, false, nullptr, space))
    return true;
  archive.Close();
  return archive.Load(path, false, false, nullptr, space);
}

// Splits path after its last separator into the folder (with the separator) and the name.
void SplitPath(const char *path, RefString &folder, RefString &name)
{
  const char *cut = nullptr;
  for (const char *c = path; *c; c++)
    if (*c == '\\' || *c == '/')
      cut = c + 1;
  if (!cut)
  {
    folder = RefString();
    name = RefString(path);
    return;
  }
  folder = RefString::FromChars(path, int32_t(cut - path));
  name = RefString(cut);
}

} // namespace

const char *World::GetSaveKindName(int32_t kind) { return IsSaveKind(kind) ? SaveKindNames[kind] : nullptr; }

RefString World::GetSaveFileName(int32_t kind)
{
  if (!IsSaveKind(kind))
  {
    LogLine("%s", "Save game type");
    return RefString();
  }
  RefString name = RefString(SaveFileNames[kind]) + GetExtensionSave();
  if (GetNetworkManager().IsMultiplayerGame())
    name = RefString("mp") + name;
  return name;
}

bool World::IsSaveOnExitDue() const { return IsMissionSaveOnExitRequested(); }

bool World::SaveGame(int32_t kind)
{
  _savePending = false;
  if (!IsSaveKind(kind))
  {
    LogLine("%s", "Save game type");
    return false;
  }
  bool written = false;
  {
    const char *text = kind == 0 || kind == 2 ? "STR_DISP_XBOX_MESSAGE_SAVING_DONT_TURN_OFF"
                                              : "STR_DISP_XBOX_MESSAGE_SAVING_USER_DONT_TURN_OFF";
    ProgressScope progress(LocalizeStringKey(text), "RscDisplayNotFreezeBig");
    RefString name = GetSaveFileName(kind);
    RefString folder = GetSaveDirectory();
    if (folder.GetLength() > 0)
    {
      GetNetworkManager().SetSaveToLoad(kind);
      written = SaveToFile((folder + name).Text());
    }
  }
  if (_engine)
    _engine->PreloadFinished();
  return written;
}

bool World::SaveToFile(const char *path)
{
  FreeOnDemandCheckLimit();
  bool written = false;
  {
    ParamArchiveSave archive(SaveArchiveVersion);
    if (SerializeState(archive) != LSOK)
      return false;
    // The database writes through a temporary file renamed over the old save.
    written = archive.Save(path, true, false);
    RefreshCurrentProgress();
  }
  if (!CheckObjectIds())
    ReportLine("%s", "Duplicate ObjectIds Detected!");
  return written;
}

bool World::SaveCrash()
{
  RefString path = RefString("$_crash_$.") + GetExtensionSave();
  return SaveToFile(path.Text());
}

bool SaveCrashGame() { return GWorld && GWorld->SaveCrash(); }

LSError World::LoadGame(int32_t kind, bool keepFile)
{
  if (!IsSaveKind(kind))
  {
    LogLine("%s", "Save game type");
    return LSFileNotFound;
  }
  RefString name = GetSaveFileName(kind);
  RefString folder = GetSaveDirectory();
  if (folder.GetLength() == 0)
    return LSFileNotFound;
  RefString path = folder + name;
  if (!FileExistsOnDisk(path.Text()))
    return LSFileNotFound;
  GetNetworkManager().PrepareLoad();
  ProgressScope progress(LocalizeStringKey("STR_LOAD_GAME"), "RscDisplayLoading");
  return LoadFromFile(path.Text(), keepFile);
}

LSError World::LoadFromFile(const char *path, bool keepFile)
{
  // The values of the file are read into a namespace of their own.
  GameDataNamespace space(GGameState, "", false, true);
  ReleaseChatList();
  GShowSubtitles = true;
  FreeOnDemandCheckLimit();
  ParamArchive::ClearErrorContext();
  ParamArchiveLoad archive;
  if (!LoadArchiveFile(archive, path, &space, false))
  {
    if (!keepFile)
    {
      RefString folder, name;
      SplitPath(path, folder, name);
      RecordFile(folder.Text(), name.Text());
    }
    return LSBadFile;
  }
  RefreshCurrentProgress();
  if (_ui)
    _ui->Reset();
  OnMissionStarted();
  NamespaceScope mission(_missionNamespace);

  archive.SetPass(1);
  if (_landscape)
  {
    RefString worldName;
    if (archive.SerializeString("worldName", worldName, 1) == LSOK && std::strcmp(worldName.Text(), _landscapeName.Text()) != 0)
      AddProgressExpected(float(GetFileSize(worldName.Text())));
  }
  int32_t entities = CountSavedEntityList(archive, "FastVehicles") + CountSavedEntityList(archive, "VerySlowVehicles") +
                     CountSavedDistributedList(archive, "Vehicles") + CountSavedDistributedList(archive, "Animals") +
                     CountSavedDistributedList(archive, "SlowVehicles") + CountSavedItems(archive, "OutVehicles");
  {
    ParamArchive landscape, objects;
    if (archive.OpenSubclass("Landscape", landscape))
    {
      if (landscape.OpenSubclass("Objects", objects))
      {
        int32_t items = 0;
        if (objects.SerializeIntDefVal("items", items, 1, 0) == LSOK && items > 0)
          entities += items;
        landscape.CloseSubclass(objects);
      }
      archive.CloseSubclass(landscape);
    }
  }
  AddProgressExpected(float(entities) * ProgressPerEntity);

  int32_t result = SerializeState(archive);
  if (result == LSOK)
  {
    archive.SetPass(2);
    // The creatures of pass 2 find their ambient areas again by name.
    InitAmbientLifeOfWorld();
    result = SerializeState(archive);
  }
  if (result != LSOK && result != LSVersionTooNew && result != LSVersionTooOld && result != LSReserved)
  {
    // A torn or hostile save must not stop a running server: the half-loaded world is
    // cleared and the error goes back to the caller.
    const RefString &context = ParamArchive::LastErrorContext();
    ReportLine("Error '%s' at '%s'.", LSErrorText(result), context.GetLength() > 0 ? context.Text() : "");
    ClearAndReset();
  }
  archive.Close();
  FreeOnDemandCheckLimit();
  if (!CheckObjectIds())
    ReportLine("%s", "Duplicate ObjectIds Detected!");
  return LSError(result);
}

LSError World::SaveToTextFile(const char *path, const char *textId)
{
  ProgressScope progress(LocalizeStringKey(textId), "RscDisplayNotFreeze");
  LogLine("%s", "Text save obsolete");
  ParamArchiveSave archive(SaveArchiveVersion);
  if (int32_t result = SerializeState(archive))
    return LSError(result);
  return archive.Save(path, false, false) ? LSOK : LSUnknownError;
}

LSError World::LoadFromTextFile(const char *path, const char *textId)
{
  ProgressScope progress(LocalizeStringKey(textId), "RscDisplayNotFreeze");
  LogLine("%s", "Text load obsolete");
  GameDataNamespace space(GGameState, "", false, true);
  ParamArchive::ClearErrorContext();
  ParamArchiveLoad archive;
  if (!archive.Load(path, false, false, nullptr, &space))
    return LSBadFile;
  NamespaceScope mission(_missionNamespace);
  archive.SetPass(1);
  int32_t result = SerializeState(archive);
  if (result == LSOK)
  {
    archive.SetPass(2);
    InitAmbientLifeOfWorld();
    result = SerializeState(archive);
  }
  if (result != LSOK)
  {
    // As with the binary load: reported, the world cleared, the error returned.
    const RefString &context = ParamArchive::LastErrorContext();
    ReportLine("Error '%s' at '%s'.", LSErrorText(result), context.GetLength() > 0 ? context.Text() : "");
    ClearAndReset();
  }
  return LSError(result);
}

int32_t World::CountSavedItems(ParamArchive &archive, const char *key)
{
  ParamArchive sub;
  if (!archive.OpenSubclass(key, sub))
    return 0;
  int32_t items = 0;
  int32_t pass = sub.GetPass();
  sub.SetPass(1);
  if (sub.SerializeIntDefVal("items", items, 1, 0) != LSOK || items < 0)
    items = 0;
  sub.SetPass(pass);
  archive.CloseSubclass(sub);
  return items;
}

int32_t World::CountSavedEntityList(ParamArchive &archive, const char *key)
{
  ParamArchive sub;
  if (!archive.OpenSubclass(key, sub))
    return 0;
  int32_t items = CountSavedItems(sub, "Vehicles");
  archive.CloseSubclass(sub);
  return items;
}

int32_t World::CountSavedDistributedList(ParamArchive &archive, const char *key)
{
  ParamArchive sub;
  if (!archive.OpenSubclass(key, sub))
    return 0;
  int64_t items = 0;
  for (const char *level : {"VisibleNear", "VisibleFar", "InvisibleNear", "InvisibleFar"})
    items += CountSavedEntityList(sub, level);
  archive.CloseSubclass(sub);
  return int32_t(std::min<int64_t>(items, ArchiveMaxItems));
}

bool World::CheckObjectIds() const
{
  AutoArray<int32_t> ids;
  auto collect = [&ids](const EntityList &list) {
    for (int32_t i = 0; i < list.Size(); i++)
      if (list[i] && list[i]->GetObjectId() != 0)
        ids.Add(list[i]->GetObjectId());
  };
  for (const EntitiesDistributed *lists : {&_vehicles, &_animals, &_slowVehicles})
    for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
      collect((*lists)[level]);
  collect(_fastVehicles);
  collect(_verySlowVehicles);
  for (int32_t i = 0; i < _outVehicles.Size(); i++)
    if (_outVehicles[i] && _outVehicles[i]->GetObjectId() != 0)
      ids.Add(_outVehicles[i]->GetObjectId());
  std::sort(ids.Data(), ids.Data() + ids.Size());
  for (int32_t i = 1; i < ids.Size(); i++)
    if (ids[i] == ids[i - 1])
      return false;
  return true;
}

void World::RecordFile(const char *folder, const char *name)
{
  _recordedFile = RefString(folder) + name;
}
