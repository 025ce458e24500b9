// The world's share of the user interface each frame: completing a pending map hide with
// the staged scene preload, key and controller-button events with auto-repeat for the
// displays, the queued message boxes, the chat channel's validity and the per-frame steps
// of the displays.
#include "world/World.h"

#include "objects/EntityAI.h"
#include "ui/Display.h"

#include "core/MemoryFreeOnDemand.h"
#include "core/TimeFunctions.h"
#include "landscape/Landscape.h"
#include "ui/Input.h"

#include <algorithm>
#include <cmath>

namespace
{
// Time limit of one preload step while the map hides without a request, in seconds.
constexpr float MapHidePreloadLimit = 0.045f;
// Time limit of one landscape preload of a staged request.
constexpr float RequestPreloadLimit = 0.2f;
} // namespace

uint32_t World::TickMs() const
{
  return _tickSource ? _tickSource() : GetTickCountMs();
}

float World::PreloadShadowDistance() const
{
  if (_scene.GetShadowQuality() <= 0)
    return 0;
  return std::max(_shadowDistance, 100.0f) + _shadowDistance;
}

bool World::ProcessPreloadRequest(PreloadRequest &request)
{
  Ref<Object> camera(_cameraOn.GetLink());
  if (!_cameraEffect && !camera)
    return true;
  switch (request._stage)
  {
  case 0:
    FreeOnDemandCheckLimit();
    FreeOnDemandFrame();
    UpdateCamera(nullptr, 0);
    request._stage = 1;
    request._radius = PreloadStartRadius;
    request._reserved = 0;
    return false;
  case 1:
  {
    float target = std::max({_objectViewDistance, PreloadShadowDistance(), PreloadMinTarget});
    FreeOnDemandCheckLimit();
    if (IsCameraDataReady(false) && (!_landscape || _landscape->IsStreamingIdle()))
    {
      bool loaded = !_landscape ||
                    _landscape->PreloadAroundWrapper(_scene.GetCameraPosition(), request._radius,
                                                     RequestPreloadLimit, PreloadDetail, camera.GetRef());
      if (loaded)
      {
        if (target > request._radius)
          request._radius = std::min(target, request._radius * PreloadGrowth);
        else
          request._stage = 2;
      }
    }
    if (TickDifference(TickMs(), request._deadline) >= 0)
      request._stage = 2;
    return false;
  }
  default:
    return true;
  }
}

bool World::PreloadAroundCamera(float timeLimit)
{
  FreeOnDemandCheckLimit();
  if (!IsCameraDataReady(false))
    return false;
  if (!_landscape)
    return true;
  float radius = std::min(std::max(_objectViewDistance, PreloadShadowDistance()), PreloadMinTarget);
  Ref<Object> camera(_cameraOn.GetLink());
  bool loaded = _landscape->PreloadAroundWrapper(_scene.GetCameraPosition(), radius, timeLimit, PreloadDetail,
                                                 camera.GetRef());
  return loaded && _landscape->IsStreamingIdle();
}

void World::DeliverKeyEvents(uint32_t now)
{
  InputKeyState &input = GInput;
  auto offerDown = [&](int32_t code) { return DoKeyDown(code); };
  auto offerUp = [&](int32_t code) { return DoKeyUp(code); };
  for (int32_t code = 0; code < InputKeyState::KeyCount; code++)
  {
    InputKeyState::Key &key = input._keys[code];
    auto take = [&]()
    {
      if (InputKeyState::IsModifier(code))
        return;
      key._action = 0;
      key._takenByUI = true;
    };
    if (key._downEvent)
    {
      if (offerDown(code))
      {
        key._downEvent = false;
        take();
      }
    }
    else if (key._downTime != 0)
    {
      uint32_t next = key._nextRepeat != 0 ? key._nextRepeat + InputKeyState::KeyRepeatIntervalMs
                                           : key._downTime + InputKeyState::KeyRepeatDelayMs;
      if (TickDifference(now, next) >= 0)
      {
        if (offerDown(code))
          take();
        key._nextRepeat = next;
      }
    }
    if (key._upEvent && offerUp(code))
      key._upEvent = false;
  }
  int32_t chordHeld = 0;
  for (int32_t b = 0; b < InputKeyState::ButtonCount; b++)
    if (InputKeyState::IsChordButton(b) && input._buttons[b]._held)
      chordHeld++;
  for (int32_t b = 0; b < InputKeyState::ButtonCount; b++)
  {
    if (b == 24 || b == 25)
      continue;
    InputKeyState::Button &button = input._buttons[b];
    bool pressed = button._pressEvent;
    if (InputKeyState::IsRepeatingButton(b) && button._held && !button._pressEvent)
    {
      uint32_t next = button._nextRepeat != 0 ? button._nextRepeat + InputKeyState::ButtonRepeatIntervalMs
                                              : button._downTime + InputKeyState::ButtonRepeatDelayMs;
      if (TickDifference(now, next) >= 0)
      {
        pressed = true;
        button._nextRepeat = next;
      }
    }
    if (pressed && !(chordHeld >= 2 && InputKeyState::IsChordButton(b)) &&
        offerDown(InputKeyState::ButtonKeyBase + b))
      button._pressEvent = false;
    if (button._releaseEvent && offerUp(InputKeyState::ButtonKeyBase + b))
      button._releaseEvent = false;
  }
}

namespace
{
// Offers a key event to the displays in the order the world's input goes through them.
template <class Offer> bool OfferToDisplays(World &world, Ref<AbstractOptionsUI> &messageBox,
                                            const RefArray<AbstractOptionsUI> &dialogs, Offer offer)
{
  if (messageBox)
  {
    // The box may close on the key: then it goes at once.
    Ref<AbstractOptionsUI> box = messageBox;
    bool taken = offer(box.GetRef());
    if (box->GetExitCode() >= 0 && messageBox == box)
      messageBox.Free();
    if (taken)
      return true;
  }
  for (World::OverlayDisplay slot : {World::OverlayVoiceChat, World::OverlayChatLine})
    if (Ref<AbstractOptionsUI> display = world.GetOverlayDisplay(slot); display && offer(display.GetRef()))
      return true;
  // A dialog may close itself: hold the list's entries while offering.
  RefArray<AbstractOptionsUI> held = dialogs;
  for (const Ref<AbstractOptionsUI> &dialog : held)
    if (offer(dialog.GetRef()))
      return true;
  Ref<AbstractOptionsUI> display(world.GetDisplay());
  if (!display || !display->IsInputBlocked())
  {
    if (Ref<AbstractOptionsUI> user = world.GetUserDialog())
    {
      if (offer(user.GetRef()))
        return true;
    }
    else if (world.IsMapVisible())
    {
      if (Ref<AbstractOptionsUI> map = world.GetMapDisplay(); map && offer(map.GetRef()))
        return true;
    }
  }
  return display && offer(display.GetRef());
}
} // namespace

bool World::DoKeyDown(int32_t key)
{
  if (_userInputDisabled > 0)
    return false;
  return OfferToDisplays(*this, _messageBox, _dialogs, [key](AbstractOptionsUI *ui) { return ui->DoKeyDown(key); });
}

bool World::DoKeyUp(int32_t key)
{
  if (_userInputDisabled > 0)
    return false;
  return OfferToDisplays(*this, _messageBox, _dialogs, [key](AbstractOptionsUI *ui) { return ui->DoKeyUp(key); });
}

void World::QueueMessageBox(AbstractOptionsUI *box)
{
  if (box)
    _messageBoxQueue.Add(Ref<AbstractOptionsUI>(box));
}

void World::SimulateDisplays()
{
  if (_messageBox)
  {
    // Only the message box runs while it is shown; it goes once it has an exit code.
    Ref<AbstractOptionsUI> box = _messageBox;
    box->OnSimulate(nullptr);
    if (box->GetExitCode() >= 0 && _messageBox == box)
      _messageBox.Free();
    return;
  }
  for (OverlayDisplay slot : {OverlayVoiceChat, OverlayChatLine})
    if (Ref<AbstractOptionsUI> display = GetOverlayDisplay(slot))
      display->OnSimulate(nullptr);
  if (_dialogs.Size() > 0)
  {
    // The first dialog alone runs; the displays under the dialogs wait.
    Ref<AbstractOptionsUI> dialog = _dialogs[0];
    dialog->OnSimulate(nullptr);
    return;
  }
  Ref<Object> camera(_cameraOn.GetLink());
  Ref<AbstractOptionsUI> display = _display;
  if (!(display && display->IsInputBlocked()) && camera)
  {
    if (Ref<AbstractOptionsUI> user = _userDialog)
      user->OnSimulate(nullptr);
    else if (Ref<AbstractOptionsUI> map = _mapDisplay; map && IsMapVisible())
      map->OnSimulate(dynamic_cast<EntityAI *>(camera.GetRef()));
  }
  if (display)
    display->OnSimulate(camera.GetRef());
}

void World::SimulateUserInterface(float deltaT)
{
  (void)deltaT;
  if (_mapHideDeadline != 0)
  {
    bool done =
        _hasPreloadRequest ? ProcessPreloadRequest(_preloadRequest) : PreloadAroundCamera(MapHidePreloadLimit);
    if (done || TickDifference(TickMs(), static_cast<uint32_t>(_mapHideDeadline)) >= 0)
    {
      _mapShown = false;
      _mapHideDeadline = 0;
      _sceneProgressShown = false;
      if (_hasPreloadRequest)
      {
        _hasPreloadRequest = false;
        if (_preloadRequest._runFinishHandler)
          RunPreloadHandler(GPreloadFinishedHandler, -1.0f);
      }
    }
  }
  if (IsLoadingDisplayShown())
    return;
  DeliverKeyEvents(TickMs());
  if (!_messageBox && _messageBoxQueue.Size() > 0)
  {
    _messageBox = _messageBoxQueue[0];
    _messageBoxQueue.Delete(0);
  }
  // Chat: outside a network game there is no channel to keep; a player who cannot speak in
  // the game (none, dead, not in the game states 7 to 11) falls back to the group channel,
  // unless the global channel is allowed.
  if (_netGameState >= 2)
  {
    bool canChat = GetRealPlayer() && _realPlayerAlive && _netGameState > 6 && _netGameState <= 11;
    if (!canChat && !(_chatChannel == ChatGlobal && _globalChatAllowed) && _chatChannel != ChatGroup)
      _chatChannel = ChatGroup;
  }
  SimulateDisplays();
}
