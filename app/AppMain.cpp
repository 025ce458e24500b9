#include "app/AppMain.h"

#include "ai/AIRegistries.h"
#include "ai/AIStats.h"
#include "app/AppHelpers.h"
#include "app/ApplicationInfoFunctions.h"
#include "app/CommandLine.h"
#include "app/KDPFrameFunctions.h"
#include "app/MainLoop.h"
#include "app/MessageTypeOwners.h"
#include "app/ModBanks.h"
#include "app/ProductInfo.h"
#include "app/SettingsFile.h"
#include "app/UserData.h"
#include "app/engine/Engine.h"
#include "config/BuiltinStringIds.h"
#include "config/CRCSumCalculator.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "config/stringtable/Stringtable.h"
#include "config/stringtable/StringtableFunctions.h"
#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/InternedString.h"
#include "core/JobManager.h"
#include "core/ThreadObject.h"
#include "core/TimeFunctions.h"
#include "files/BankList.h"
#include "files/LSError.h"
#include "files/ModFolders.h"
#include "landscape/Landscape.h"
#include "network/transport/NetLogger.h"
#include "network/NetworkLayer.h"
#include "network/BuiltinStringIdsHook.h"
#include "network/GameStateCommandsHook.h"
#include "network/SimpleExpressionStateHook.h"
#include "network/NetworkServer.h"
#include "network/StartupHook.h"
#include "objects/VehicleTypeBank.h"
#include "script/GameDataNamespace.h"
#include "script/GameState.h"
#include "script/GameStateEvaluator.h"
#include "script/StringtableScriptLocalizer.h"
#include "script/debug/DebugEngineFunctions.h"
#include "textures/TextBank.h"
#include "ui/chat/ChatList.h"
#include "ui/GlobalAliveImplementation.h"
#include "ui/Input.h"
#include "ui/LanguageTable.h"
#include "ui/Progress.h"
#include "world/World.h"

#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace
{

// The interned-string table is grown for this many strings before the options are read.
const int32_t InternedStringReserve = 16384;

bool LoadCoreConfig(const char *modFolder, void *) { return LoadCoreConfigFromModFolder(modFolder); }

// Step 13: the language of the settings file ("English" without one).
ParamFile *SelectSettingsLanguage()
{
  SetLanguage("English");
  ParamFile *settings = new ParamFile();
  ParseSettingsFile(*settings);
  if (ParamEntryHandle language = settings->FindEntry("language"))
    SetLanguage(MapLanguageName(language->GetValueString().Text()).Text());
  return settings;
}

// Step 21: the input and window settings.
void ReadInputAndWindowSettings()
{
  ParamFile *settings = new ParamFile();
  ParseSettingsFile(*settings);
  bool disableExclusive = false;
  float mouseSpeed = 1.0f;
  float visitorMouseSpeed = 1.0f;
  if (ParamEntryHandle entry = settings->FindEntry("DisableMouseExclusive"))
    disableExclusive = entry->GetBool();
  if (ParamEntryHandle entry = settings->FindEntry("mouseSpeed"))
    mouseSpeed = entry->GetFloat();
  if (ParamEntryHandle entry = settings->FindEntry("visitorMouseSpeed"))
    visitorMouseSpeed = entry->GetFloat();
  SetMouseSettings(!disableExclusive, mouseSpeed, visitorMouseSpeed);
  if (!GetOptions()._windowOption)
  {
    bool windowed = false;
    if (ParamEntryHandle entry = settings->FindEntry("Windowed"))
      windowed = entry->GetBool();
    SetWindowed(windowed);
  }
  delete settings;
}

} // namespace

AutoArray<char> JoinCommandLine(int argc, char **argv)
{
  AutoArray<char> text;
  int32_t length = 0;
  for (int i = 1; i < argc; i++)
  {
    int32_t argument = int32_t(std::strlen(argv[i]));
    text.Resize(length + argument + 1);
    std::memcpy(text.Data() + length, argv[i], size_t(argument));
    length += argument;
    text[length++] = ' ';
  }
  text.Resize(length + 2);
  text[length] = 0;
  text[length + 1] = 0;
  return text;
}

bool ParseParameterFile(ParamFile &file, const char *name, GameDataNamespace *space)
{
  int32_t result = file.Parse(name, nullptr, nullptr, space);
  if (result == LSOK)
    return true;
  // A file that does not read whole gives no options at all, not the part before the fault.
  file.Clear();
  if (result != LSNoSuchFile)
    LogLine("Parameter file %s cannot be read (error %d): the options come from the command line alone", name,
            result);
  return false;
}

int AppMain(int argc, char **argv)
{
  // 1. The program's life begins: its frame, its main thread, its keep-alive, the services
  // the config tree reads through and the script state's localizer.
  // SIGINT and SIGTERM keep their default until the main loop installs its handler: a
  // start-up that hangs (on a named pipe given as a file, an endless macro) can be stopped.
  SetApplicationStarted(true);
  InstallKDPFrameFunctions();
  SetFatalShutdownHook(ShutdownApplication);
  RegisterThreadName(uint64_t(pthread_self()), 0, "Main Thread");
  SetGlobalAliveInterface(&GetGlobalAliveImplementation());
  InstallProgressDisplay();
  InstallCRCSumCalculatorFunctions();
  InstallStringtableFunctions();
  InstallPreprocessorFunctions();
  InstallGameStateEvaluatorFunctions();
  InstallStringtableScriptLocalizer();

  // 2. The file server's cache limit, and the file server starts.
  SetFileCacheLimit();

  // 3, 4. The product information and its six values.
  ReadProductInformation(GetProductFolder().Text(), GetWorkingDirectory());

  // 5, 6. The command line as one text, and room for the interned strings.
  AutoArray<char> commandLine = JoinCommandLine(argc, argv);
  ReserveInternedStringTable(InternedStringReserve);

  // 7. The parameter file and its class Arg.
  Ref<GameDataNamespace> parameterSpace = new GameDataNamespace(GGameState, "", false);
  ParamFile *parameterFile = new ParamFile();
  ParseParameterFile(*parameterFile, ParameterFileName, parameterSpace.GetRef());
  ParamEntryHandle arg = parameterFile->FindEntry("Arg");
  const ParamEntry *argClass = arg && arg->IsClass() ? arg.GetEntry() : nullptr;

  // 8 to 10. Option pass 1, the settings file's folder, option pass 2. A mod folder the
  // options name that does not exist is the first thing the operator reads about.
  RefString defaultMods = GetModList();
  RunOptionPass(argClass, commandLine.Data(), ParseEarlyOption);
  RefString mods = GetModList();
  if (defaultMods.IsEmpty())
    ReportMissingModFolders(mods.Text());
  else if (mods.GetLength() > defaultMods.GetLength())
    ReportMissingModFolders(mods.Text() + defaultMods.GetLength() + 1);
  if (!GetProductValue(ProductProfilePathDefault).IsEmpty())
    SetSettingsFileName(RefString(".\\") + GetSettingsFileName());
  RunOptionPass(argClass, commandLine.Data(), ParseConfigOption);

  // 11, 12. The settings file, and the file server's list files.
  LoadServerSettings();
  FileServerSetListFiles();

  // 13. The language.
  ParamFile *settings = SelectSettingsLanguage();

  // 14, 15. From now on lookups search the banks: open the core data banks of every mod
  // folder, last folder first.
  UseBanks = true;
  GBankList.Clear();
  AddonBankSearch coreBanks;
  coreBanks._subFolder = RefString("dta");
  coreBanks._nameIsPrefix = true;
  coreBanks._openAtOnce = true;
  coreBanks._keepHandle = true;
  coreBanks._verifySignature = true;
  OpenAllModBanks(coreBanks);
  // Without a core config the string tables and everything after them are missing too: one
  // line says so before their own lines follow.
  ReportMissingCoreConfig();

  // 16, 17. The mod folders' string tables, the start-up hooks, the script tables.
  ForEachModFolder(LoadModFolderStringtables, nullptr);
  InstallBuiltinStringIdsHook();
  InstallSimpleExpressionStateHook();
  InstallGameStateCommandsHook();
  InstallMessageTypeOwners();
  RunStartupHooks();
  if (GGameState)
    GGameState->Compact();

  // 18, 19. The core config, and what is read from it.
  ForEachModFolder(LoadCoreConfig, nullptr);
  LoadGroupNamingRules();
  AIStats::LoadTableLayout();
  delete settings;
  ResetInputState();

  // 20. Option pass 3, the job threads, the user and addon data.
  RunOptionPass(argClass, commandLine.Data(), ParseOption);
  NetLogEnabled.store(GetOptions()._netLog);
  if (GGameState)
    GGameState->SetShowErrors(GetOptions()._showScriptErrors);
  StartJobThreads(GJobManager);
  ClearNoLandscapeOption();
  LoadUserAndAddonData();
  AIStats::LoadExperienceTables();
  AIStatsCampaign::Clear();
  AIStats::Clear();
  NetLogLine("%s version: %s", "Vexa2", AppVersionText);

  // 21. Input and window settings, the engine and the sound system, the network layer.
  ReadInputAndWindowSettings();
  CreateEngineAndSound();
  KeepAlive();
  NetworkLayerAddUser();
  KeepAlive();

  // 22. The world, the texture banks, the engine's start, the preloads.
  GWorld = new World(GEngine);
  KeepAlive();
  PreloadCoreData(true);
  if (GEngine)
    GEngine->StartUp();
  KeepAlive();
  PreloadTexturesFromConfig();
  KeepAlive();
  PreloadConfigClasses();
  KeepAlive();

  // 23, 24. The chat list, and the start-up progress block.
  LoadChatList("RscChatListDefault");
  Ref<Progress> progress = StartProgress(LocalizeStringId(BuiltinStringIds[IDS_CREATE_SERVER]), "RscDisplayStart");

  // 25 to 29. The landscape, the AI types, the "init=" script, the world's configuration,
  // the entity types.
  GLandscape = new Landscape(GEngine, GWorld);
  KeepAlive();
  GWorld->InitAITypes();
  KeepAlive();
  RefString initScript = GetInitScript();
  if (!initScript.IsEmpty())
    GWorld->ExecuteInMission(initScript.Text());
  KeepAlive();
  GWorld->InitFromConfig(GLandscape);
  KeepAlive();
  PreloadVehicleTypes();
  FileServerDropBankCaches();
  KeepAlive();

  // 30. Start-up has finished.
  SetFrameReady(true);
  if (GEngine)
    GEngine->SetStartTime(GetTickCountMs());
  arg.Free();
  delete parameterFile;
  parameterSpace.Free();

  // 31, 32. The server, the script debugger engine's start, then the main loop until the
  // operator stops the process.
  if (CreateDedicatedServer(GetServerConfigName()))
  {
    FinishProgress(progress.GetRef());
    progress.Free();
  }
  GDebugEngineFunctions->Startup();
  RunServerLoop();
  progress.Free();
  return 0;
}
