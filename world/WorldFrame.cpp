// The world's frame: the fixed order of the steps of one World::Simulate, the AI and sound
// step, the camera-controls step, and the two queries that decide whether the world
// simulates and whether it is active, from the displays and the network manager.
#include "ai/SensorList.h"
#include "app/DedicatedServerHooks.h"
#include "app/engine/Engine.h"
#include "core/MemoryFreeOnDemand.h"
#include "network/NetworkManager.h"
#include "network/NetworkObject.h"
#include "shapes/TimeBudget.h"
#include "sound/AbstractSoundSystem.h"
#include "objects/EntityAI.h"
#include "sound/SoundScene.h"
#include "sound/SoundSystem.h"
#include "ui/AbstractOptionsUI.h"
#include "ui/InGameUI.h"
#include "ui/Input.h"
#include "core/Progress.h"
#include "world/Clock.h"
#include "world/World.h"

#include <cmath>

namespace
{
// Time budget of one frame in seconds.
constexpr float FrameTimeBudget = 0.05f;
// The budget category whose unused time goes back to the pool at the end of the frame.
constexpr int32_t ReturnedBudgetCategory = 6;
// Longest preload of the scene asked for by the key combination, in seconds.
constexpr float KeyPreloadLimit = 15.0f;

} // namespace

void World::Simulate(float deltaT, bool &draw, bool &drawSecondary)
{
  // The server never draws: nothing in the frame turns the requests on.
  draw = false;
  drawSecondary = false;
  NetworkManager &network = GetNetworkManager();
  FreeOnDemandCheckLimit();
  GTimeBudget.Start(FrameTimeBudget);

  float frameTime = std::isfinite(deltaT) && deltaT > 0 ? deltaT : 0.0f;
  // The game step: frame time times the acceleration, never more than MaxGameStep.
  float step = frameTime * _timeAcceleration;
  if (!(step >= 0))
    step = 0;
  if (step > MaxGameStep)
    step = MaxGameStep;
  bool enabledAtStart = IsSimulationEnabled();
  if (!enabledAtStart)
    step = 0;
  bool soundPaused = !IsAppActive();

  GInput.Update();
  GInput.DeliverPendingKeyEvent();
  GInput._frameNumber++;
  _simulating = enabledAtStart ? 1 : 0;
  SimulateUserInterface(step);
  // The caches' frame and the global frame number that the entities' readiness reads.
  FreeOnDemandFrame();
  ProcessTimeAccelerationKeys(frameTime);
  if (network.GetClientState() > 1 && GInput.ActionTriggered(Input::ActionDSInterface))
    OpenDedicatedServerInterface();

  // The camera object stays present for the whole frame.
  LockedSoftLink<Object> camera(_cameraOn.GetLink());
  bool enabled = IsSimulationEnabled();
  network.FastUpdate();
  if (_ui)
    _ui->Simulate(step);
  network.OnSimulate();
  if (enabled)
    SimulateEntities(step, camera.GetLink());
  network.FastUpdate();
  SimulateScripts(step, _loadingDisplayShown ? DefaultScriptBudget : _scriptBudget);
  if (_cameraEffect && _cameraEffect->IsTerminated())
    SetCameraEffect(nullptr);

  if (_savePending)
  {
    // The mission display's save test: saving must be allowed.
    if (_savingEnabled)
    {
      MaintainEntities();
      if (_disableSavingAfterSave)
        _savingEnabled = false;
      if (_engine)
        _engine->BeginSaving();
      SaveGame(0);
      if (_engine)
        _engine->EndSaving();
    }
    _savePending = false;
    _disableSavingAfterSave = false;
  }
  if (_refreshDisplayPending)
  {
    for (AbstractOptionsUI *display = _display.GetRef(); display; display = display->GetChild())
      if (display->GetIDD() == AbstractOptionsUI::IDDMission)
      {
        display->Refresh();
        break;
      }
    _refreshDisplayPending = false;
  }
  ProcessCameraControls(step);
  // Night vision needs a camera person that has it in use; no object offers it yet.
  bool nightVision = false;

  _frameCount++;
  _frameTimeSumMs += std::lround(frameTime * 1000.0f);
  if (IsSimulationEnabled())
  {
    // Whole milliseconds; the clock wraps like any 32-bit tick.
    GGameClockMs = int32_t(uint32_t(GGameClockMs) + uint32_t(std::lround(step * 1000.0f)));
  }
  GClock.AdvanceTime(step);
  _sunMoonLight.Recalculate(*this);
  if (IsSimulationEnabled())
    _ambLife.Simulate(_scene.GetCameraPosition(), step);
  ReadViewInputs(step);

  // The AI and sound step runs before drawing when the engine works ahead, else with the
  // maintenance of the lists below (which then gets the empty work).
  struct UseWaitingTimeForAIAndSound : public UseWaitingTime
  {
    UseWaitingTimeForAIAndSound(World &world, float deltaT, float frameTime, bool soundPaused, bool enabledAtStart)
        : _world(world), _deltaT(deltaT), _frameTime(frameTime), _soundPaused(soundPaused),
          _enabledAtStart(enabledAtStart)
    {
    }
    void Run() override { _world.SimulateAIAndSound(_deltaT, _frameTime, _soundPaused, _enabledAtStart); }
    World &_world;
    float _deltaT, _frameTime;
    bool _soundPaused, _enabledAtStart;
  };
  UseWaitingTimeForAIAndSound aiAndSound(*this, step, frameTime, soundPaused, enabledAtStart);
  UseWaitingTime nothing;
  UseWaitingTime *waitingWork = &aiAndSound;
  if (_engine)
  {
    _engine->BeginFrame();
    if (_engine->RunsWorkBeforeDraw())
    {
      aiAndSound.Run();
      waitingWork = &nothing;
    }
    if (IsActive())
      _engine->UpdateAccommodation();
  }
  if (GInput._keyCombinationState == Input::KeyCombinationPreload)
  {
    GInput._keyCombinationState = 0;
    if (_engine)
      _engine->FlushTextures(true, true);
    // The scene preload itself belongs to the preloading of the scene (at most
    // KeyPreloadLimit seconds); it is counted until that exists.
    (void)KeyPreloadLimit;
    _scenePreloadRequests++;
  }
  if (_engine)
    _engine->SetAccommodation(nightVision, _engine->GetAccommodation(), false);
  ProcessCameraKeys(step);
  UpdateCamera(_engine, step);
  if (_engine)
    _engine->InitNoDraw();
  network.FastUpdate();

  // Maintenance and the AI and sound step run only while a landscape exists.
  if (_landscape)
  {
    MaintainEntities();
    waitingWork->Run();
  }
  network.FastUpdate();
  network.FastUpdate();
  if (_engine)
  {
    _engine->NextFrameNoDraw(false);
    _engine->EndFrame(false);
  }
  network.FastUpdate();

  if (enabled && step > 0)
    PlanCenters();
  GTimeBudget.Return(ReturnedBudgetCategory, 0);
  CheckBanksStep();
}

void World::SimulateAIAndSound(float deltaT, float frameTime, bool soundPaused, bool enabledAtStart)
{
  if (enabledAtStart)
    SimulateAI(deltaT);
  bool enabled = IsSimulationEnabled();
  if (enabled)
    UpdateSounds(CastToEntity(_cameraOn.GetLink()), deltaT);
  if (GSoundScene)
    GSoundScene->Simulate(frameTime, !enabled, soundPaused);
  GetNetworkManager().SimulateSound(deltaT, !enabled, soundPaused);
  if (GSoundSystem)
    GSoundSystem->Update();
  if (enabledAtStart && _sensorList)
    _sensorList->Update();
}

void World::ProcessCameraKeys(float deltaT)
{
  LockedSoftLink<Object> camera(_cameraOn.GetLink());
  if (_cameraEffect)
  {
    _cameraEffect->Simulate(deltaT);
    return;
  }
  Object *object = camera.GetLink();
  if (!object || (_display && !_display->IsSimulationEnabled()) || _mapShown || _secondProgress)
    return;
  int32_t type = _camTypeTransition > 0.5f ? _camTypeNew : _camTypeOld;
  object->ControlCamera(type, deltaT);
  if (object->CanLookCenter(type) && GInput.ActionTriggered(Input::ActionLookCenter))
  {
    _camDistance[type & 3] = NoCamDistance;
    if (_ui)
      _ui->SetCameraPosition(Vector3P());
  }
}

bool World::IsSimulationEnabled() const
{
  if (_mode == 0)
  {
    const NetworkManager &network = GetNetworkManager();
    int32_t state = network.GetServerState();
    return (state == ServerStatePlaying || state == ServerStateDebriefing) &&
           network.GetClientState() == ClientStateBriefingRead;
  }
  // The application is never in the background on the server.
  if (_loadingDisplayShown || _messageBox)
    return false;
  if (_userDialog && !_userDialog->IsSimulationEnabled())
    return false;
  for (const Ref<AbstractOptionsUI> &dialog : _dialogs)
    if (!dialog->IsSimulationEnabled())
      return false;
  return _display && _display->IsSimulationEnabled();
}

bool World::IsActive() const
{
  if (_loadingDisplayShown || IsProgressShown())
    return false;
  if (_mapShown)
  {
    if (_mapDisplay && !_mapDisplay->IsDisplayEnabled())
      return false;
  }
  else if (_secondProgress)
    return false;
  for (const Ref<AbstractOptionsUI> &dialog : _dialogs)
    if (!dialog->IsDisplayEnabled())
      return false;
  return _display && _display->IsDisplayEnabled();
}

void World::SetDisplay(AbstractOptionsUI *display) { _display = display; }

void World::AddDialog(AbstractOptionsUI *dialog)
{
  if (dialog)
    _dialogs.Add(Ref<AbstractOptionsUI>(dialog));
}

void World::SetUserDialog(AbstractOptionsUI *dialog) { _userDialog = dialog; }

void World::DestroyUserDialog() { _userDialog.Free(); }

void World::SetMessageBox(AbstractOptionsUI *box) { _messageBox = box; }

void World::SetMapDisplay(AbstractOptionsUI *map) { _mapDisplay = map; }

void World::SetSecondProgressDisplay(AbstractOptionsUI *display) { _secondProgress = display; }

void World::SetUI(InGameUI *ui)
{
  if (_ui == ui)
    return;
  delete _ui;
  _ui = ui;
}

void World::DestroyDisplays()
{
  _secondProgress.Free();
  _dialogs.Clear();
  _userDialog.Free();
  _display.Free();
  _messageBox.Free();
  _messageBoxQueue.Clear();
  SetUI(nullptr);
  _mapDisplay.Free();
}

void World::RequestSave(bool disableAfter)
{
  _savePending = true;
  _disableSavingAfterSave = disableAfter;
}

void World::ProcessTimeAccelerationKeys(float) {}

void World::OpenDedicatedServerInterface() {}
