// Preloading the scene around the camera: a blocking loop with a growing radius in a local
// game, a staged request advanced by the user-interface step in a network game; and the
// mission's preload handlers.
#include "world/World.h"

#include "core/GlobalAliveInterface.h"
#include "core/MemoryFreeOnDemand.h"
#include "landscape/Landscape.h"
#include "script/GameDataCode.h"
#include "script/GameDataString.h"
#include "script/GameState.h"
#include "script/GameVarSpace.h"

#include <algorithm>
#include <chrono>
#include <cmath>

GameValue GPreloadStartedHandler;
GameValue GPreloadFinishedHandler;

namespace
{
// Longest landscape preload of one pass, in seconds.
constexpr float PreloadMaxSlice = 0.2f;
constexpr float PreloadScriptBudget = 0.05f;
} // namespace

void World::RunPreloadHandler(const GameValue &handler, float maxTime)
{
  GameData *data = handler.GetData();
  if (!data || handler.IsNil() || !GGameState)
    return;
  GameDataCode *code = dynamic_cast<GameDataCode *>(data);
  GameDataString *text = dynamic_cast<GameDataString *>(data);
  if (!code && !text)
    return;
  // The handler gets a variable scope of its own; it is closed on every path.
  GameVarSpace locals(false);
  GGameState->BeginContext(&locals);
  if (maxTime >= 0)
    GGameState->VarSetLocal("_maxTime", GameValue(maxTime), false, true);
  if (code)
  {
    if (code->IsCompiled() && code->GetCode().Size() > 0)
      GGameState->ExecuteCompiled(code->GetString().Text(), code->GetCode(), DefaultEvaluationFlags,
                                  _missionNamespace, nullptr);
  }
  else
  {
    RefString value = text->GetString();
    if (value.Text() && value.Text()[0])
      GGameState->Execute(value.Text(), DefaultEvaluationFlags, _missionNamespace);
  }
  GGameState->EndContext();
}

void World::PreloadScene(float timeLimit)
{
  Ref<Object> camera(_cameraOn.GetLink());
  if (!_cameraEffect && !camera)
    return;
  _preloadRequested = false;
  RunPreloadHandler(GPreloadStartedHandler, std::max(timeLimit, 0.0f));
  uint32_t limitMs = static_cast<uint32_t>(std::lround(std::max(timeLimit, 0.0f) * 1000.0f));
  if (_mode == 0)
  {
    // The server must keep running: only stage the request for the user-interface step.
    uint32_t deadline = TickMs() + limitMs;
    _mapHideDeadline = static_cast<int32_t>(deadline != 0 ? deadline : 1);
    _sceneProgressShown = true;
    _preloadRequest = PreloadRequest();
    _preloadRequest._deadline = deadline;
    _preloadRequest._runFinishHandler = true;
    _hasPreloadRequest = true;
    _mapShown = false;
    return;
  }
  FreeOnDemandCheckLimit();
  FreeOnDemandFrame();
  UpdateCamera(nullptr, 0);
  _hasPreloadRequest = false;
  float target = std::max({PreloadMinTarget, _objectViewDistance, PreloadShadowDistance()});
  float slice = std::min(std::max(timeLimit, 0.0f), PreloadMaxSlice);
  float radius = PreloadStartRadius;
  _preloadRadii.Clear();
  int64_t start = RealTimeUs();
  for (;;)
  {
    float elapsed = static_cast<float>(RealTimeUs() - start) * 1e-6f;
    GlobalAlive();
    FreeOnDemandFrame();
    FreeOnDemandCheckLimit();
    SimulateScripts(0, PreloadScriptBudget);
    bool done = false;
    if (IsCameraDataReady(false))
    {
      _preloadRadii.Add(radius);
      bool loaded = !_landscape || _landscape->PreloadAroundWrapper(_scene.GetCameraPosition(), radius, slice,
                                                                    PreloadDetail, camera.GetRef());
      if (loaded)
      {
        if (target > radius)
          radius = std::min(radius * PreloadGrowth, target);
        else
          done = true;
      }
    }
    if (done)
      break;
    if (elapsed >= timeLimit)
      break;
  }
  RunPreloadHandler(GPreloadFinishedHandler, -1.0f);
}
