#include "app/ModBanks.h"

#include "app/AppHelpers.h"
#include "app/CheckAddonContext.h"
#include "config/GameConfig.h"
#include "config/ParamClassOwner.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/BankFileIterator.h"
#include "files/BankList.h"
#include "files/ModFolders.h"
#include "script/GameState.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "textures/AbstractTextBank.h"

#include <cstring>
#include <dirent.h>

namespace
{

// Classes of the preload lists nested deeper than this are not walked.
const int32_t MaxPreloadDepth = 64;
// The flags of the shape bank's preload of models.
const int32_t PreloadShapeFlags = 2;
// Characters of ".pbo".
const int32_t BankExtensionLength = 4;

// A lower-cased copy of text (the same string when it is lower case already).
RefString LowerCase(const RefString &text)
{
  if (IsLowerCase(text))
    return text;
  RefString lower = RefString::FromChars(text.Text(), text.GetLength());
  StrLwr(lower.GetBlock()->Data());
  return lower;
}

// A bank file's path in one form whatever way it was reached: "." parts dropped, "/" as
// "\", ASCII capitals folded (the disk sees every path in lower case).
RefString SameFilePath(const char *path)
{
  AutoArray<char> text;
  if (path[0] == '\\' || path[0] == '/')
    text.Add('\\'); // an absolute path stays apart from the relative one
  const char *part = path;
  while (*part)
  {
    const char *end = part;
    while (*end && *end != '\\' && *end != '/')
      end++;
    bool dot = end - part == 1 && part[0] == '.';
    if (!dot && end > part)
    {
      if (text.Size() > 0 && text[text.Size() - 1] != '\\')
        text.Add('\\');
      for (const char *c = part; c < end; c++)
        text.Add(FoldAscii(*c));
    }
    part = *end ? end + 1 : end;
  }
  return RefString::FromChars(text.Data(), text.Size());
}

// Whether the bank file path is one of paths (in SameFilePath form).
bool IsListed(const AutoArray<RefString> &paths, const RefString &path)
{
  for (const RefString &listed : paths)
    if (std::strcmp(listed.Text(), path.Text()) == 0)
      return true;
  return false;
}

// The global game-data namespace for the expressions of configs; null without a script state.
GameDataNamespace *GlobalNamespace() { return GGameState ? GGameState->GetGlobalNamespace() : nullptr; }

void PreloadConfigClassAt(const ParamEntry &preload, ParamEntry &target, int32_t depth)
{
  if (depth > MaxPreloadDepth)
  {
    ReportLine("Preload class %s nests too deep", preload.GetContext().Text());
    return;
  }
  for (int32_t i = 0; i < preload.GetEntryCount(); i++)
  {
    ParamEntryHandle entry = preload.GetEntry(i);
    ParamEntryHandle found = target.FindEntry(entry->GetName());
    if (!found)
    {
      ReportLine("Preloaded entry %s not found in %s", entry->GetName(), target.GetContext().Text());
      continue;
    }
    if (entry->IsClass())
    {
      PreloadConfigClassAt(*entry, *found, depth + 1);
      continue;
    }
    RefString flag = entry->GetValue();
    if (StrICmp(flag.Text(), "fastFind") == 0)
      found->OptimizeFind();
    else if (std::strcmp(flag.Text(), ".") == 0)
      found->DisableStreaming(false);
    else if (std::strcmp(flag.Text(), "*") == 0)
      found->DisableStreaming(true);
    else
    {
      ReportLine("Unknown preload flag %s in %s", flag.Text(), entry->GetName());
      found->DisableStreaming(true);
    }
  }
}

void PreloadTexturesAt(const ParamEntry &preload, const ParamEntry &target, int32_t depth)
{
  if (depth > MaxPreloadDepth)
  {
    ReportLine("Preload class %s nests too deep", preload.GetContext().Text());
    return;
  }
  for (int32_t i = 0; i < preload.GetEntryCount(); i++)
  {
    ParamEntryHandle entry = preload.GetEntry(i);
    ParamEntryHandle found = target.FindEntry(entry->GetName());
    if (!found)
    {
      ReportLine("Preloaded texture %s not found in %s", entry->GetName(), target.GetContext().Text());
      continue;
    }
    if (entry->IsClass())
    {
      PreloadTexturesAt(*entry, *found, depth + 1);
      continue;
    }
    KeepAlive();
    RefString name = found->GetValue();
    RefString flag = entry->GetValue();
    if (std::strcmp(flag.Text(), "\\*") == 0)
      PreloadTexture(name.Text());
    else if (std::strcmp(flag.Text(), "*") == 0)
      PreloadTexture(GetTextureFileName(name.Text()).Text());
    else if (std::strcmp(flag.Text(), "@*") == 0)
      PreloadModel(GetShapeFileName(name.Text()).Text());
    else if (std::strcmp(flag.Text(), "\\@*") == 0)
      PreloadModel(name.Text());
    else
      ReportLine("Unknown preload flag %s in %s", flag.Text(), entry->GetName());
  }
}

} // namespace

bool OpenModFolderBanks(const char *modFolder, AddonBankSearch &search)
{
  RefString folder = search._baseFolder;
  if (!folder.IsEmpty() && folder.Text()[folder.GetLength() - 1] != '\\')
    folder = folder + "\\";
  if (modFolder && modFolder[0])
    folder = folder + modFolder + "\\";
  folder = folder + search._subFolder;
  KeepAlive();

  AutoArray<RefString> names;
  BankFileIterator files;
  for (bool found = files.Open(folder.Text()); found; found = files.Next())
  {
    const char *file = files.GetName();
    int32_t length = int32_t(std::strlen(file)) - BankExtensionLength;
    AddUniqueIgnoreCase(names, LowerCase(RefString::FromChars(file, length)));
  }
  if (names.Size() == 0)
    return false;

  // The files of the open banks: a second walk over the same folder (base ".") reaches
  // them again, and a bank must not be opened and listed twice.
  AutoArray<RefString> openFiles;
  for (int32_t i = 0; i < GBankList.Size(); i++)
    openFiles.Add(SameFilePath(GBankList[i]->GetFilePath().Text()));

  RefString bankFolder = folder + "\\";
  RefString prefixBase = search._nameIsPrefix ? RefString() : search._subFolder + "\\";
  for (const RefString &name : names)
  {
    KeepAlive();
    RefString file = SameFilePath((bankFolder + name + ".pbo").Text());
    if (IsListed(openFiles, file))
      continue;
    Ref<CheckAddonContext> context =
        new CheckAddonContext(search._collectConfigFolders ? &search._configFolders : nullptr);
    QFBank *bank = OpenAndAddBank(bankFolder.Text(), prefixBase.Text(), name.Text(), search._nameIsPrefix, AcceptBank,
                                  search._collectConfigFolders ? ScanBankContent : nullptr, context.GetRef());
    if (!bank)
      continue;
    openFiles.Add(file);
    if (search._openAtOnce)
      bank->OpenBank();
    if (search._keepHandle)
      bank->KeepHandleOpen();
    if (search._verifySignature)
      bank->SetSignatureFlag(true);
  }
  return false;
}

bool HasCoreConfig(const char *modFolder)
{
  RefString folder = modFolder && modFolder[0] ? RefString(modFolder) + "\\bin" : RefString("bin");
  return FileExists((folder + "\\config.cpp").Text()) || FileExists((folder + "\\config.bin").Text());
}

namespace
{

bool HasCoreConfigInFolder(const char *modFolder, void *) { return HasCoreConfig(modFolder); }

} // namespace

void ReportMissingModFolders(const char *list)
{
  if (!list)
    return;
  RefString text(list);
  for (const char *begin = text.Text(); *begin;)
  {
    const char *end = std::strchr(begin, ';');
    if (!end)
      end = begin + std::strlen(begin);
    RefString folder = RefString::FromChars(begin, int32_t(end - begin));
    if (!folder.IsEmpty())
    {
      DIR *directory = OpenDirUnix(folder.Text());
      if (directory)
        closedir(directory);
      else
        LogLine("Mod folder '%s' not found: nothing is read from it", folder.Text());
    }
    begin = *end ? end + 1 : end;
  }
}

bool ReportMissingCoreConfig()
{
  if (ForEachModFolder(HasCoreConfigInFolder, nullptr))
    return true;
  LogLine("No core config (bin\\config.cpp or bin\\config.bin) in the mod folders '%s': the game config "
          "stays empty",
          GetModList().Text());
  return false;
}

bool LoadCoreConfigFromModFolder(const char *modFolder)
{
  RefString folder = modFolder && modFolder[0] ? RefString(modFolder) + "\\bin" : RefString("bin");
  ParamFile &config = GetGameConfig();
  RefString text = folder + "\\config.cpp";
  if (FileExists(text.Text()))
  {
    config.SetSyntaxErrorsFatal(true);
    Ref<IParamClassSource> owner = new ParamClassOwnerNoUnload("");
    config.Parse(text.Text(), owner.GetRef(), nullptr, GlobalNamespace());
    return true;
  }
  RefString binary = folder + "\\config.bin";
  if (FileExists(binary.Text()))
  {
    Ref<IParamClassSource> owner = new ParamClassOwnerFilename("", &config, binary.Text());
    config.ParseBin(binary.Text(), owner.GetRef(), nullptr, GlobalNamespace());
    return true;
  }
  return false;
}

void PreloadConfigClasses()
{
  ParamFile &config = GetGameConfig();
  ParamEntryHandle preload = config >> "PreloadConfig";
  PreloadConfigClass(*preload, config);
}

void PreloadConfigClass(const ParamEntry &preload, ParamEntry &target) { PreloadConfigClassAt(preload, target, 0); }

void PreloadTexturesFromConfig()
{
  ParamFile &config = GetGameConfig();
  ParamEntryHandle preload = config >> "PreloadTextures";
  PreloadTexturesInClass(*preload, config);
}

void PreloadTexturesInClass(const ParamEntry &preload, const ParamEntry &target)
{
  PreloadTexturesAt(preload, target, 0);
}

void PreloadTexture(const char *name)
{
  AbstractTextBank *bank = EngineTextBank();
  if (!bank)
    return;
  Ref<Texture> texture = LoadTexture(InternedString(LowerCase(RefString(name)).Text()));
  if (texture)
    bank->Preload(texture.GetRef());
}

void PreloadModel(const char *name)
{
  Ref<LODShapeWithShadow> shape = GShapeBank().New(name, PreloadShapeFlags);
  if (!shape)
    return;
  AbstractTextBank *bank = EngineTextBank();
  for (int32_t level = 0; level < shape->NLevels(); level++)
  {
    if (Shape *levelShape = shape->Level(level); levelShape && bank)
      for (int32_t i = 0; i < levelShape->NSections(); i++)
        if (Texture *texture = levelShape->GetSection(i)._texture.GetRef())
          bank->Preload(texture);
    if (ShapeRef *ref = shape->LevelRef(level))
      ref->Request(false);
  }
}
