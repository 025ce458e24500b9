// The main map's opening and closing, the camera-type rules of every frame with the move
// from one camera type to the next, and the display flags and effects of the view.
#include "world/World.h"

#include "core/TimeFunctions.h"
#include "objects/EntityAI.h"
#include "ui/ChatList.h"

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
    _mapHideDeadline = 0;
    _mapShown = true;
    _sceneProgressShown = false;
    return;
  }
  LoadChatList("RscChatListMission");
  if (_mode != 0)
  {
    // A local game may stop for the preload: the map goes at once.
    if (_landscape)
      PreloadScene(1.0f);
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
  // The view actions come from the input layer; the server reads none.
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
  (void)deltaT;
  Ref<Object> camera(_cameraOn.GetLink());
  // Without a map display (none on the server) nothing can show a compass, watch or GPS.
  if (!_mapShown && !_cameraEffect)
    SetDisplayFlags(false, false, false);
  if (IsActive())
  {
    if (_titleEffect && !_titleEffect->IsActive())
      _titleEffect = nullptr;
    for (int32_t i = 0; i < _cutEffects.Size(); i++)
      if (_cutEffects[i] && !_cutEffects[i]->IsActive())
        _cutEffects[i] = nullptr;
  }
}
