#include "app/UserData.h"

#include "app/AddonRegistry.h"
#include "app/AppHelpers.h"
#include "app/CheckAddonContext.h"
#include "app/CommandLine.h"
#include "app/DedicatedServerHooks.h"
#include "app/DifficultySettings.h"
#include "app/ModBanks.h"
#include "app/ProductInfo.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/BankList.h"
#include "files/FileOnDisk.h"
#include "script/GameDataNamespace.h"
#include "script/GameState.h"
#include "ui/DifficultyTable.h"
#include "ui/Input.h"
#include "ui/LanguageTable.h"
#include "ui/MissionFolder.h"
#include "ui/UserProfile.h"
#include "world/World.h"
#include "world/WorldName.h"

#include <cstring>

namespace
{

// The language number of Korean, whose players see no blood by default.
const int32_t KoreanLanguageId = 18;

// Whether two file names are equal, ASCII letters without case and "/" equal to "\".
bool SameFileName(const char *a, const char *b)
{
  for (;; a++, b++)
  {
    char ca = *a == '/' ? '\\' : *a;
    char cb = *b == '/' ? '\\' : *b;
    if (ca >= 'A' && ca <= 'Z')
      ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z')
      cb += 'a' - 'A';
    if (ca != cb)
      return false;
    if (!ca)
      return true;
  }
}

// path with directory in front unless it begins with a separator or holds ".." or ":".
RefString AbsoluteFileName(const char *directory, const char *path)
{
  bool relative = path[0] != '\\' && path[0] != '/' && !std::strstr(path, "..") && !std::strchr(path, ':');
  return relative ? RefString(directory) + path : RefString(path);
}

// A lower-cased copy of [start, start + length).
RefString LowerCopy(const char *start, int32_t length)
{
  AutoArray<char> text;
  text.Resize(length + 1);
  std::memcpy(text.Data(), start, size_t(length));
  text[length] = 0;
  StrLwr(text.Data());
  return RefString(text.Data());
}

// One walk over the mod folders for the addon or campaign banks.
void OpenAddonBanks(AddonBankSearch &search, const char *base, const char *subFolder, bool nameIsPrefix,
                    bool collect)
{
  search._baseFolder = RefString(base);
  search._subFolder = RefString(subFolder);
  search._nameIsPrefix = nameIsPrefix;
  search._collectConfigFolders = collect;
  search._openAtOnce = false;
  search._keepHandle = collect;
  search._verifySignature = collect;
  OpenAllModBanks(search);
}

// The text of an optional value path of the game config ("" when missing; the lookup logs).
RefString GameConfigText(const char *cls, const char *name)
{
  ParamEntryHandle entry = GetGameConfig() >> cls;
  if (!entry->IsClass() || entry->IsError())
    return RefString();
  ParamEntryHandle value = *entry >> name;
  return value && !value->IsClass() && !value->IsArray() && !value->IsError() ? value->GetValue() : RefString();
}

// The start-up's world name: initWorld, or the "world=" class when CfgWorlds has it.
void SetInitialWorldName()
{
  RefString name = GameConfigText("CfgWorlds", "initWorld");
  const RefString &option = GetOptions()._worldName;
  if (!option.IsEmpty())
  {
    ParamEntryHandle worlds = GetGameConfig().FindEntry("CfgWorlds");
    ParamEntryHandle world = worlds && worlds->IsClass() ? worlds->FindEntry(option.Text()) : ParamEntryHandle();
    name = world && world->IsClass() ? option : RefString();
  }
  SetWorldName(name.Text());
}

// The identity defaults: face, glasses, the first voice type, pitch 1 and the first mask.
void SetIdentityDefaults()
{
  ProfileIdentity &identity = GetProfileIdentity();
  identity = ProfileIdentity();
  ParamFile &game = GetGameConfig();
  if (ParamEntryHandle voices = game.FindEntry("CfgVoiceTypes"); voices && voices->IsClass())
    for (int32_t i = 0; i < voices->GetEntryCount(); i++)
      if (ParamEntryHandle voice = voices->GetEntry(i); voice->IsClass())
      {
        identity._speaker = RefString(voice->GetName());
        break;
      }
  if (ParamEntryHandle masks = game.FindEntry("CfgVoiceMask"); masks && masks->IsClass() && masks->GetEntryCount() > 0)
    identity._voiceMask = RefString(masks->GetEntry(0)->GetName());
}

// Reads the optional text value name of cls into text.
void ReadText(const ParamEntry &cls, const char *name, RefString &text)
{
  ParamEntryHandle entry = cls.FindEntry(name);
  if (entry && !entry->IsClass() && !entry->IsArray())
    text = entry->GetValue();
}

// Takes the identity, blood, head bob, key bindings and difficulty choices of a profile.
void ApplyProfile(const ParamFile &profile)
{
  ProfileIdentity &identity = GetProfileIdentity();
  if (ParamEntryHandle cls = profile.FindEntry("Identity"); cls && cls->IsClass())
  {
    ReadText(*cls, "face", identity._face);
    ReadText(*cls, "glasses", identity._glasses);
    ReadText(*cls, "speaker", identity._speaker);
    if (ParamEntryHandle pitch = cls->FindEntry("pitch"); pitch && !pitch->IsClass() && !pitch->IsArray())
      identity._pitch = pitch->GetFloat();
    ReadText(*cls, "mask", identity._voiceMask);
  }
  UserGameSettings &settings = GetUserGameSettings();
  if (ParamEntryHandle blood = profile.FindEntry("blood"); blood && !blood->IsClass() && !blood->IsArray())
    settings._blood = blood->GetInt();
  ParamEntryHandle headBob = profile.FindEntry("headBob");
  settings._headBob = headBob && !headBob->IsClass() && !headBob->IsArray() ? headBob->GetFloat() : 1.0f;
  LoadKeyBindings(profile);
  LoadDifficultySettings(GetDifficultyTable(), profile);
}

// A new profile from the defaults, written to path.
void CreateDefaultProfile(ParamFile &profile, const char *path)
{
  SetDefaultKeyBindings();
  GetDifficultyTable().LoadLevels();
  profile.Clear();
  ParamEntryHandle defaults = GetGameConfig() >> "CfgDefaultSettings";
  ParamEntryHandle userInfo =
      defaults->IsClass() && !defaults->IsError() ? *defaults >> "UserInfo" : ParamEntryHandle();
  if (userInfo && userInfo->IsClass())
    profile.Update(*userInfo->GetClassInterface(), true);
  SaveUserProfile(profile, path); // logs a failure; an empty path writes nothing
}

} // namespace

ProfileIdentity &GetProfileIdentity()
{
  static ProfileIdentity identity;
  return identity;
}

UserGameSettings &GetUserGameSettings()
{
  static UserGameSettings settings;
  return settings;
}

ArgumentBank &GetArgumentBank()
{
  static ArgumentBank bank;
  return bank;
}

void OpenArgumentBank(const char *fileArgument, AutoArray<RefString> &configFolders)
{
  ArgumentBank &result = GetArgumentBank();
  result = ArgumentBank();
  if (!fileArgument || !fileArgument[0])
    return;
  const char *fileName = std::strrchr(fileArgument, '\\');
  fileName = fileName ? fileName + 1 : (fileArgument[0] && fileArgument[1] == ':' ? fileArgument + 2 : fileArgument);
  const char *extension = std::strrchr(fileName, '.');
  if (!extension || StrICmp(extension, ".pbo") != 0 || !FileExists(fileArgument))
    return;

  char directory[UnixPath::MaxLength + 2];
  size_t length = GetCurrentDirectoryUnix(sizeof directory - 1, directory);
  if (length == 0 || length >= sizeof directory - 1)
    length = 0;
  if (length > 0 && directory[length - 1] != '\\' && directory[length - 1] != '/')
    directory[length++] = '\\';
  directory[length] = 0;
  // Both names are compared in absolute form: only relative arguments reach this point
  // (FileExists refuses other paths), while bank file names may be absolute.
  RefString argument = AbsoluteFileName(directory, fileArgument);
  for (int32_t i = 0; i < GBankList.Size(); i++)
  {
    QFBank *bank = GBankList[i];
    if (SameFileName(AbsoluteFileName(directory, bank->GetFilePath().Text()).Text(), argument.Text()))
    {
      result._wasOpen = true;
      result._name = bank->GetPrefix();
      return;
    }
  }

  const char *slash = std::strrchr(fileArgument, '\\');
  int32_t folderLength = slash ? int32_t(slash + 1 - fileArgument) : 0;
  RefString folder = LowerCopy(fileArgument, folderLength);
  RefString name = LowerCopy(fileArgument + folderLength, int32_t(extension - fileArgument) - folderLength);
  int32_t foldersBefore = configFolders.Size();
  Ref<CheckAddonContext> context = new CheckAddonContext(&configFolders);
  QFBank *bank = OpenAndAddBank(folder.Text(), "", name.Text(), true, AcceptBank, ScanBankContent, context.GetRef());
  if (!bank)
    return;
  result._name = bank->GetPrefix();
  if (!context->_hasConfig && bank->Contains("mission.sqm"))
  {
    GBankList.Remove(bank); // the release notifications run
    configFolders.Resize(foldersBefore);
    result._isMission = true;
    result._name = folder + name;
    return;
  }
  bank->KeepHandleOpen();
  bank->SetSignatureFlag(true);
}

void LoadUserIdentityAndProfile()
{
  // A new game starts from nothing: no game time, no frames, no mission.
  GGameClockMs = 0;
  if (GWorld)
    GWorld->ResetFrameStatistics();
  CurrentMissionName() = RefString();
  SetInitialWorldName();
  // The scripts folder is the game config's; content without one keeps "scripts\\".
  ParamEntryHandle scriptsPath = GetGameConfig().FindEntry("scriptsPath");
  if (scriptsPath && !scriptsPath->IsClass() && !scriptsPath->IsArray())
    SetScriptsFolder(RefString(scriptsPath->GetValue().Text()));
  if (GetOptions()._playerName.IsEmpty())
    SetPlayerName(RefString("Player"));
  else
    SetPlayerName(GetOptions()._playerName);
  SetIdentityDefaults();
  DifficultyTable &difficulty = GetDifficultyTable();
  difficulty._current = difficulty._chosen;
  GetUserGameSettings() = UserGameSettings();
  GetUserGameSettings()._blood = GetCurrentLanguage() == KoreanLanguageId ? 0 : 1;
  LoadButtonImages();

  RefString path = GetUserProfilePath(GetProfilePathDefault().Text(), GetOptions()._playerName.Text(),
                                      GetExtensionProfile().Text());
  Ref<GameDataNamespace> space = new GameDataNamespace(GGameState, "", false);
  ParamFile *profile = new ParamFile();
  if (LoadUserProfile(*profile, space.GetRef(), path.Text()))
    ApplyProfile(*profile);
  else
    CreateDefaultProfile(*profile, path.Text());
  delete profile;
}

void LoadUserAndAddonData()
{
  // Every bank that leaves the list from now on lets go of what the program holds of it.
  AutoArray<BankList::ReleaseCallback> &callbacks = GBankList.ReleaseCallbacks();
  if (callbacks.Find(OnBankReleased) < 0)
    callbacks.Add(OnBankReleased);

  AddonBankSearch search;
  OpenAddonBanks(search, "", "addons", true, true);
  OpenAddonBanks(search, ".", "addons", true, true);
  OpenAddonBanks(search, "", "Campaigns", false, false);
  OpenArgumentBank(GetOptions()._fileArgument, search._configFolders);

  LoadAddonConfigs(search._configFolders);
  MergeAddonConfigs();
  GetPendingAddonConfigs().Clear();
  GetAddonRegistry().ForEach([](const AddonEntry &addon) { MarkAddonBank(addon._prefix.Text()); });

  DeleteFileIfExists("clipboard.txt"); // the camera tools' copy; a missing file is no error
  LoadUserIdentityAndProfile();
}
