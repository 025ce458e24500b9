#include "app/MainLoop.h"

#include "ai/AIRegistries.h"
#include "ai/AIStats.h"
#include "app/AppHelpers.h"
#include "app/ApplicationInfoFunctions.h"
#include "app/CommandLine.h"
#include "app/ConsolePrint.h"
#include "app/SettingsFile.h"
#include "app/engine/Engine.h"
#include "config/BuiltinStringIds.h"
#include "config/GameConfig.h"
#include "config/stringtable/Stringtable.h"
#include "core/GlobalAliveInterface.h"
#include "core/JobManager.h"
#include "core/TimeFunctions.h"
#include "files/BankList.h"
#include "landscape/Landscape.h"
#include "network/NetworkLayer.h"
#include "network/NetworkManager.h"
#include "network/formats/MessageFormats.h"
#include "network/NetworkServer.h"
#include "objects/VehicleTypeBank.h"
#include "script/GameState.h"
#include "script/debug/DebugEngineFunctions.h"
#include "shapes/ShapeBank.h"
#include "soldier/SoldierSharedData.h"
#include "sound/SoundSystem.h"
#include "textures/TextBank.h"
#include "ui/chat/ChatList.h"
#include "ui/MissionFolder.h"
#include "ui/Progress.h"
#include "world/World.h"

#include <atomic>
#include <csignal>
#include <cstring>

namespace
{

// The stop flag is stored by the signal handler: it must be a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> StopRequested{false};
std::atomic<bool> ApplicationStarted{false};
std::atomic<bool> ShutdownDone{false};
// The loop has ended: a further stop signal ends the process at once.
std::atomic<bool> LoopEnded{false};
bool QuitRequested = false;
uint32_t LastFrameTick = 0;
uint8_t UserActionFlags[UserActionFlagCount];

// The pause after the loop before the program ends, in milliseconds.
const uint32_t FinalSleepMs = 500;
// The save kind of the save on exit ("Continue").
const int SaveKindContinue = 2;

void PollNetworkSockets() { GetNetworkManager().FastUpdate(); }

constinit FramePacing Pacing{GetTickCountMs, SleepMs, PollNetworkSockets};

// The world owns the landscape it plays on: both go together.
void DestroyWorld()
{
  delete GWorld;
  GWorld = nullptr;
  delete GLandscape;
  GLandscape = nullptr;
}

} // namespace

FramePacing DefaultFramePacing() { return FramePacing{GetTickCountMs, SleepMs, PollNetworkSockets}; }

FramePacing SetFramePacing(const FramePacing &pacing)
{
  FramePacing previous = Pacing;
  Pacing = pacing;
  return previous;
}

void SetApplicationStarted(bool started)
{
  ApplicationStarted.store(started);
  if (started)
    ShutdownDone.store(false);
}

bool IsApplicationStarted() { return ApplicationStarted.load(); }

void RequestStop() { StopRequested.store(true); }

bool IsStopRequested() { return StopRequested.load(); }

void ClearStopRequest() { StopRequested.store(false); }

bool IsQuitRequested() { return QuitRequested; }

void SetQuitRequested(bool requested) { QuitRequested = requested; }

uint8_t *GetUserActionFlags() { return UserActionFlags; }

void OnInterruptSignal(int signal)
{
  if (!LoopEnded.load())
  {
    StopRequested.store(true);
    return;
  }
  // A stop signal during the shut-down (which may be slow): the operator wants the process
  // gone now. The default action ends it; both calls are safe in a signal handler.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void InstallInterruptHandler()
{
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnInterruptSignal;
  sigemptyset(&action.sa_mask);
  // Service managers and containers stop a server with SIGTERM: it takes the same way.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

float FrameDeltaT(uint32_t tick, uint32_t lastTick)
{
  float deltaT = float(uint32_t(tick - lastTick)) * 0.001f;
  return deltaT > MaxFrameDeltaT ? MaxFrameDeltaT : deltaT;
}

void PadFrame(uint32_t startTick)
{
  int32_t remaining = int32_t(FrameDurationMs) - TickDifference(Pacing._getTick(), startTick);
  while (remaining > 0)
  {
    Pacing._sleep(remaining < int32_t(FrameSleepSliceMs) ? uint32_t(remaining) : FrameSleepSliceMs);
    Pacing._poll();
    remaining -= int32_t(FrameSleepSliceMs);
  }
}

void RunServerLoop()
{
  // Until here a stop signal ends the process at once (a start-up stuck on a file can be
  // interrupted); from here on it asks for the orderly shut-down.
  LoopEnded.store(false);
  InstallInterruptHandler();
  // A frame in progress always finishes; the flag is looked at after each pass.
  do
  {
    SimulateFrame();
    GlobalAlive();
  } while (!IsStopRequested());
  LoopEnded.store(true);
  // The text is taken before the shut-down releases the string tables.
  RefString finished = LocalizeStringId(BuiltinStringIds[IDS_DS_SERVER_FINISHED]);
  ShutdownApplication();
  ConsolePrint("%s", finished.Text());
  Pacing._sleep(FinalSleepMs);
}

int32_t SimulateFrame()
{
  uint32_t tick = Pacing._getTick();
  float deltaT = FrameDeltaT(tick, LastFrameTick);
  LastFrameTick = tick;
  if (!IsFrameReady())
    return 1;
  std::memset(UserActionFlags, 0, sizeof UserActionFlags);
  SimulateAndPace(deltaT, false, false);
  return 0;
}

void SimulateAndPace(float deltaT, bool draw, bool drawSecondary)
{
  if (GWorld && GWorld->IsDisplayClosedWithQuit())
    QuitRequested = true;
  if (!GWorld)
    return;
  uint32_t start = Pacing._getTick();
  GWorld->Simulate(deltaT, draw, drawSecondary);
  PadFrame(start);
}

void ShutdownApplication()
{
  if (!ApplicationStarted.load() || ShutdownDone.exchange(true))
    return;
  SetApplicationStatusSecond(0);
  if (GEngine)
    GEngine->ScaleTextureBankFactor();
  // Jobs work on the world's data (path searches, exposure maps): they end before it goes.
  StopJobThreads(GJobManager);
  if (GWorld)
  {
    GWorld->UnloadSounds();
    GWorld->DestroyUserDialog();
    if (GWorld->IsSaveOnExitDue())
    {
      if (GEngine)
        GEngine->BeginSaving();
      GWorld->SaveGame(SaveKindContinue);
      if (GEngine)
        GEngine->EndSaving();
    }
    DestroyWorld();
    ShapeBankCleanUnused();
  }
  GetNetworkManager().Done();
  NetworkLayerRemoveUser();
  ReleaseCoreData();
  DestroySoundSystem();
  if (!GetOptions()._windowOption)
    SaveWindowedSetting(GetOptions()._windowed);
  SetFrameReady(false);
  if (GEngine)
  {
    GEngine->PrepareShutdown();
    GEngine->ReleaseAllShapes();
  }
  GetNetworkManager().CloseLogFile();
  if (GWorld)
    DestroyWorld();
  DestroySoundSystem();
  ReleaseAITeamsAndAgents();
  ReleaseStateMachineRegistry();
  ReleaseChatList();
  ReleaseProgressRoot();
  GDebugEngineFunctions->Shutdown();
  ClearStringtables();
  ReleaseSoldierSharedData();
  ReleaseEntityAISharedData();
  AIStatsCampaign::Clear();
  AIStats::Clear();
  ReleaseServerRegistry();
  ReleaseTypeBanks();
  ForgetCurrentMissionFolder();
  ReleaseCoreData();
  ReleaseEngine();
  ClearGlobalConfigs();
  FileServerStop();
  if (GGameState)
    GGameState->ClearDefaultNamespace();
  DeleteProcessIdFile();
}

bool IsGameRunning()
{
  return !IsProgressCurrent() && GWorld && GWorld->IsSimulationEnabled() && GWorld->IsActive();
}

void ReleaseTypeBanks()
{
  GBankList.Clear();
  DrainVehicleTypeCache();
  ReleaseWeaponAndMagazineTypes();
  ClearVehicleTypeBank();
  ReleaseHeadTypes();
  ReleaseCoreShapes();
  ReleaseMessageFormats();
}
