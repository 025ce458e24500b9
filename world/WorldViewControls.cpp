// The main map's opening and closing, the camera-type rules of every frame with the move
// from one camera type to the next, and the display flags and effects of the view.
#include "world/World.h"

#include "app/engine/Engine.h"
#include "core/TimeFunctions.h"
#include "network/NetworkManager.h"
#include "objects/EntityAI.h"
#include "ui/AbstractOptionsUI.h"
#include "ui/chat/ChatList.h"
#include "ui/Input.h"

namespace
{
// A network game hides the map at the latest this long after the request.
constexpr uint32_t MapHideDelayMs = 1000;
} // namespace

void World::ShowMap(bool show)
{
  if (show == IsMapVisible())
    return;
  if (_mapForced && !show)
    return;
  if (show)
  {
    LoadChatList("RscChatListMap");
    GetNetworkManager().SetPendingInvitationDisplay("RscPendingInvitation");
    _mapHideDeadline = 0;
    _mapShown = true;
    _sceneProgressShown = false;
    return;
  }
  if (_mapDisplay)
    _mapDisplay->OnMapClosed();
  if (_ui)
    _ui->ShowPanels();
  LoadChatList("RscChatListMission");
  GetNetworkManager().SetPendingInvitationDisplay("RscPendingInvitationInGame");
  if (_mode != 0)
  {
    // A local game may stop for the preload: the map goes at once.
    if (_mapDisplay && _landscape)
    {
      PreloadScene(1.0f);
      if (_engine)
        _engine->PreloadFinished();
    }
    _mapHideDeadline = 0;
    _mapShown = false;
    _sceneProgressShown = false;
    _simulating = 0;
    return;
  }
  // A network game must go on: the map stays while the scene preloads, at most a second.
  uint32_t now = TickMs();
  _mapShown = true;
  _mapHideDeadline = static_cast<int32_t>(now + MapHideDelayMs);
  if (_mapHideDeadline == 0)
    _mapHideDeadline = 1;
  _sceneProgressShown = true;
  _preloadRequest = PreloadRequest();
  _preloadRequest._deadline = now + MapHideDelayMs;
  _hasPreloadRequest = true;
}

void World::ForceMap(bool show, bool force)
{
  _mapForced = force;
  ShowMap(show);
}

void World::ProcessCameraControls(float deltaT)
{
  // The camera object and its person stay alive for the call.
  Ref<Object> camera(_cameraOn.GetLink());
  Ref<Object> person(GetControllingPerson(camera.GetRef()));
  if (_cameraEffect)
    ShowMap(false);
  else if (IsSimulationEnabled())
    ProcessViewActions(camera.GetRef(), person.GetRef());
  if (!_thirdPersonAllowed)
  {
    _cameraExternal = false;
    if (_camType == CamExternal)
      _camType = CamInternal;
  }
  if (!person)
  {
    _camType = _cameraExternal ? CamExternal : CamInternal;
    SetCameraTypeNow(_camType);
    return;
  }
  // The GROUP view needs a group to look at (stand-in: no groups yet).
  if (_camType == CamGroup)
    _camType = _cameraExternal ? CamExternal : CamInternal;
  EntityAI *entity = dynamic_cast<EntityAI *>(camera.GetRef());
  bool forced = entity && !_cameraEffect && entity->IsForcedOptics(person.GetRef(), _camType);
  int32_t wanted = _camType;
  if (forced && (wanted == CamInternal || wanted == CamExternal))
    wanted = CamGunner;
  StepCameraTransition(camera.GetRef(), wanted, deltaT);
}

void World::ProcessViewActions(Object *camera, Object *person)
{
  // The view actions come from the input layer; the server reads none.
  // A display over the map (a child or a message box) has the input.
  if (_mapShown && _mapDisplay && (_mapDisplay->GetChild() || _messageBox))
    return;
  if (IsMapVisible() && GInput.ActionTriggered(Input::ActionHideMap))
    ShowMap(false);
  if (!IsMapVisible() && GInput.ActionTriggered(Input::ActionShowMap))
  {
    if (_mapDisplay)
      _mapDisplay->OnMapOpened();
    ShowMap(true);
  }
  // Stand-in: no brains yet, so the camera is never remote-controlled by the player.
  EntityAI *entity = dynamic_cast<EntityAI *>(camera);
  auto forcedOptics = [&](int32_t type) { return entity && entity->IsForcedOptics(person, type); };
  auto viewChanged = [&]()
  {
    if (camera && !GInput._forcedCommandingMode)
      camera->OnViewChanged();
  };
  if (GInput.ActionTriggered(Input::ActionPersonView))
  {
    if (_cameraExternal)
    {
      if ((_camType != CamExternal && _camType != CamGroup) || IsMapVisible())
        _camType = CamExternal;
      else
      {
        _cameraExternal = false;
        if (_camType == CamExternal)
          viewChanged();
        _camType = CamInternal;
      }
    }
    else if (_camType != CamInternal || IsMapVisible())
      _camType = CamInternal;
    else
    {
      _cameraExternal = true;
      viewChanged();
      _camType = CamExternal;
    }
    ShowMap(false);
  }
  if (!IsMapVisible() && GInput.ActionTriggered(Input::ActionOptics))
  {
    bool forced = forcedOptics(_camType);
    if (_camType == CamGunner)
    {
      // Leaving the optics for the preferred side, unless that side forces them too.
      if (_cameraExternal)
      {
        if (!forcedOptics(CamExternal))
          _camType = CamExternal;
        else if (forcedOptics(CamInternal))
          _camType = CamExternal;
        else
        {
          _camType = CamInternal;
          _cameraExternal = false;
        }
      }
      else if (!forcedOptics(CamInternal))
        _camType = CamInternal;
      else if (forcedOptics(CamExternal))
        _camType = CamInternal;
      else
      {
        _camType = CamExternal;
        _cameraExternal = true;
      }
    }
    else if (!forced)
    {
      // Stand-in: no optics models or fields of view of the person's weapons yet.
      _camType = CamGunner;
    }
    else if (_camType == CamInternal && !forcedOptics(CamExternal))
    {
      _camType = CamExternal;
      _cameraExternal = true;
    }
    else if (_camType == CamExternal && !forcedOptics(CamInternal))
    {
      _camType = CamInternal;
      _cameraExternal = false;
    }
  }
  if (GInput.ActionTriggered(Input::ActionTacticalView))
  {
    if (_camType == CamGroup && !IsMapVisible())
      _camType = _cameraExternal ? CamExternal : CamInternal;
    // Stand-in: no groups or high command yet, so the GROUP view is never entered.
    ShowMap(false);
  }
}

void World::StepCameraTransition(Object *camera, int32_t wanted, float deltaT)
{
  EntityAI *entity = dynamic_cast<EntityAI *>(camera);
  Object *person = GetControllingPerson(camera);
  auto opticsTransition = [&](int32_t to, int32_t from)
  { return entity && entity->IsOpticsTransition(person, to, from); };
  auto canBlend = [&](int32_t to, int32_t from) { return !entity || entity->CanBlendCameraTypes(person, to, from); };
  auto speed = [&](int32_t to, int32_t from)
  { return entity ? entity->CameraTransitionSpeed(person, to, from) : 1.5f; };
  auto setNow = [&]()
  {
    _camTypeTransition = 1.0f;
    _camTypeNew = _camTypeOld = wanted;
  };
  if (_camTypeNew == wanted)
  {
    if (_camTypeOld == wanted)
      return;
    if (opticsTransition(wanted, _camTypeOld))
    {
      _camTypeBlend = 1.0f;
      _camTypeTransition += speed(wanted, _camTypeOld) * deltaT;
      if (entity)
        entity->OnCameraTransition(person, wanted, _camTypeOld, _camTypeTransition);
      if (_camTypeTransition >= 1.0f)
      {
        _camTypeTransition = 1.0f;
        _camTypeOld = _camTypeNew;
      }
    }
    else if (canBlend(wanted, _camTypeOld))
    {
      _camTypeBlend += speed(wanted, _camTypeOld) * deltaT;
      _camTypeTransition = _camTypeBlend >= 0.5f ? 1.0f : 0.0f;
      if (_camTypeBlend >= 1.0f)
      {
        _camTypeBlend = 1.0f;
        _camTypeOld = _camTypeNew;
      }
    }
    else
      setNow();
    return;
  }
  if (_camTypeOld == wanted)
  {
    // Turning back: the move goes on from where it was, towards the old type.
    if (opticsTransition(wanted, _camTypeNew))
    {
      _camTypeTransition = 1.0f - _camTypeTransition;
      _camTypeOld = _camTypeNew;
      _camTypeNew = wanted;
    }
    else if (canBlend(_camTypeOld, _camTypeNew))
    {
      _camTypeBlend = 1.0f - _camTypeBlend;
      _camTypeTransition = _camTypeBlend >= 0.5f ? 1.0f : 0.0f;
      _camTypeOld = _camTypeNew;
      _camTypeNew = wanted;
    }
    else
      setNow();
    return;
  }
  if (opticsTransition(wanted, _camTypeOld))
  {
    _camTypeNew = wanted;
    _camTypeTransition = 0;
  }
  else if (canBlend(_camTypeOld, _camTypeNew))
  {
    _camTypeBlend = 0;
    _camTypeTransition = 0;
    _camTypeOld = _camTypeNew;
    _camTypeNew = wanted;
  }
  else
    setNow();
}

void World::ReadViewInputs(float deltaT)
{
  Ref<Object> camera(_cameraOn.GetLink());
  // The map display is the reference for what the player can see; without one (none on
  // the server) nothing shows a compass, watch or GPS.
  if (!_mapShown && !_cameraEffect && !_secondProgress)
  {
    if (!_mapDisplay)
      SetDisplayFlags(false, false, false);
    else
    {
      bool gunner = GetEffectiveCameraType() == CamGunner;
      // An item shows while its action is held or its toggle is on.
      auto read = [](bool allowed, int32_t held, int32_t toggle, bool &show, bool &toggled)
      {
        if (!allowed)
        {
          show = toggled = false;
          return;
        }
        if (GInput.ActionTriggered(toggle))
          toggled = !toggled;
        show = GetActionAnalog(held) > 0 || toggled;
      };
      read(_mapDisplay->IsCompassAllowed() && !gunner && HasCompass(), Input::ActionCompass,
           Input::ActionCompassToggle, _showCompass, _compassToggle);
      read(_mapDisplay->IsWatchAllowed() && HasWatch(), Input::ActionWatch, Input::ActionWatchToggle, _showWatch,
           _watchToggle);
      read(_mapDisplay->IsGPSAllowed() && HasGPS(), Input::ActionMiniMap, Input::ActionMiniMapToggle, _showGPS,
           _gpsToggle);
    }
  }
  bool active = IsActive();
  if (active && _titleEffect)
  {
    Ref<TitleEffect> effect = _titleEffect;
    if (!effect->IsActive())
      _titleEffect = nullptr;
    else
      effect->Simulate(deltaT);
  }
  if (active || (_display && _display->IsDisplayEnabled()))
    for (int32_t i = 0; i < _cutEffects.Size(); i++)
    {
      // The effect stays alive for its step even when the step replaces it.
      Ref<TitleEffect> effect = _cutEffects[i];
      if (!effect)
        continue;
      if (!effect->IsActive())
        _cutEffects[i] = nullptr;
      else
        effect->Simulate(deltaT);
    }
  // The in-game UI's step for the camera unit, while nothing else has the input.
  bool inputFree = _dialogs.Size() == 0 && !_messageBox && !(_display && _display->IsInputBlocked());
  if (inputFree && camera && !_userDialog && _ui && active && _mode != 2)
  {
    if (CastToEntityAI(camera.GetRef()))
      _ui->SimulateUnit(_scene.GetCameraFrame(), GetCameraType(), deltaT);
    else if (CastToEntity(camera.GetRef()))
      _ui->SimulateEntity(_scene.GetCameraFrame(), camera.GetRef(), GetCameraType(), deltaT);
  }
}
