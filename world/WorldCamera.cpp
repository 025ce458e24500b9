// The world's player and camera links, the camera-type switch and the per-frame placement
// of the view camera with the third-person collision.
#include "world/World.h"

#include "ai/AIBrain.h"
#include "ai/AIStats.h"
#include "core/ScalarMath.h"
#include "landscape/Landscape.h"
#include "objects/EntityAI.h"
#include "script/scripts/ScriptVM.h"
#include "ui/Input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Camera-type names; the first that has a value is the one written.
struct CameraTypeName
{
  const char *_name;
  int32_t _type;
};
constexpr CameraTypeName CameraTypeNames[] = {
    {"INTERNAL", World::CamInternal},
    {"GUNNER", World::CamGunner},
    {"EXTERNAL", World::CamExternal},
    {"GROUP", World::CamGroup},
    {"CARGO", World::CamInternal},
};

// Importance refreshes run on the next entity step when their time lies this far back.
constexpr int32_t ImportanceRefreshBack = 60000;
// The landscape loads around a camera that jumped farther than 400 m.
constexpr float CameraJump2 = 160000.0f;
// Near distance per field of view, and its limits in metres.
constexpr float NearPerFov = 0.067f;
constexpr float NearMin = 0.07f;
constexpr float NearMax = 0.2f;
constexpr float FarMin = 1250.0f;
constexpr float DefaultFov = 0.7f;

bool AllFinite(const Matrix3P &m)
{
  return m.Aside().IsFinite() && m.Up().IsFinite() && m.Direction().IsFinite();
}

// Leaves a near-orthonormal orientation alone, orthonormalizes a distorted one and replaces
// a degenerate or non-finite one by the identity.
void RepairOrientation(Matrix4P &frame)
{
  Matrix3P m = frame.Orientation();
  if (!AllFinite(m))
  {
    frame.SetOrientation(M3Identity);
    return;
  }
  bool nearUnit = true;
  bool tooShort = false;
  for (int i = 0; i < 3; i++)
  {
    Vector3P row(m.Get(i, 0), m.Get(i, 1), m.Get(i, 2));
    float size = row.Size();
    nearUnit = nearUnit && std::fabs(size - 1.0f) <= 0.1f;
    tooShort = tooShort || size < 0.1f;
  }
  if (nearUnit)
    return;
  if (tooShort)
  {
    frame.SetOrientation(M3Identity);
    return;
  }
  m.Orthonormalize();
  frame.SetOrientation(AllFinite(m) ? m : M3Identity);
}

// Element-wise (1 - t) a + t b with an orthonormalized orientation.
Matrix4P BlendFrames(const Matrix4P &a, const Matrix4P &b, float t)
{
  Matrix4P result;
  result.SetMultiplyScalar(a, 1.0f - t);
  result.AddMultiplied(b, t);
  result.Orthonormalize();
  return result;
}

float SquaredDifference(const Matrix4P &a, const Matrix4P &b)
{
  float sum = 0;
  for (int i = 0; i < 12; i++)
    sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

// The transform from the object's frame to the camera frame.
Matrix4P RelativeTo(const Object &object, const Matrix4P &camera)
{
  Matrix4P inverse;
  if (!inverse.SetInvertGeneral(object.GetFrame()))
    return M4Identity;
  return inverse * camera;
}

// Five offsets of a fan: the centre and +/-k along e (x) and a (y).
void MakeFan(Vector3P (&fan)[5], float k)
{
  fan[0] = Vector3P(0, 0, 0);
  fan[1] = Vector3P(k, 0, 0);
  fan[2] = Vector3P(-k, 0, 0);
  fan[3] = Vector3P(0, k, 0);
  fan[4] = Vector3P(0, -k, 0);
}

// The axes of a third-person ray fan: along the line b, across it a (horizontal) and e.
struct RayAxes
{
  Vector3P _b, _a, _e, _o;
  Vector3P Offset(const Vector3P &offset) const { return _e * offset.x + _a * offset.y + _b * offset.z; }
};

// Hits of one ray (reused: the test runs every frame on the main thread).
AutoArray<Landscape::ObjectHit> RayHits;

// The distance along the line at which the camera is blocked, at most length.
float CameraRayTest(const Landscape *landscape, const Object *camera, const RayAxes &axes, float length,
                    const Vector3P &start, const Vector3P &end, const Vector3P (&startFan)[5],
                    const Vector3P (&endFan)[5], bool wide, bool ownOnly)
{
  float result = length;
  for (int i = 0; i < 5; i++)
  {
    Vector3P begin = axes._o + start + axes.Offset(startFan[i]);
    Vector3P finish = axes._o + end + axes.Offset(endFan[i]);
    float segmentLength = (finish - begin).Size();
    float nearest = 2.0f;
    if (ownOnly)
    {
      float t = 0;
      if (camera && camera->IntersectSegment(begin, finish, t))
        nearest = t;
    }
    else if (landscape)
    {
      landscape->ObjectCollisionLine(RayHits, begin, finish, camera);
      for (int32_t h = 0; h < RayHits.Size(); h++)
      {
        float density = RayHits[h]._object->GetViewDensity();
        float t = RayHits[h]._t;
        if (density > -3.0f)
          continue;
        if (density > -9.0f)
        {
          // Half-transparent obstacles (bushes) count only in the wide test, never nearer
          // than 1.2 m.
          if (!wide)
            continue;
          if (segmentLength > 0)
            t = std::max(t, 1.2f / segmentLength);
        }
        nearest = std::min(nearest, t);
      }
    }
    if (nearest > 1.0f)
      continue;
    float rayLength = (axes._o + end + axes.Offset(endFan[i]) - (axes._o + start)).Size();
    result = std::min(result, nearest * rayLength);
  }
  return result;
}
} // namespace

const char *World::GetCameraTypeName(int32_t type)
{
  for (const CameraTypeName &entry : CameraTypeNames)
    if (entry._type == type)
      return entry._name;
  return nullptr;
}

int32_t World::GetCameraTypeByName(const char *name)
{
  for (const CameraTypeName &entry : CameraTypeNames)
    if (name && strcasecmp(name, entry._name) == 0)
      return entry._type;
  return -1;
}

Object *World::GetControllingPerson(Object *vehicle) const
{
  if (!vehicle)
    return nullptr;
  Object *player = _playerOn.GetLink();
  if (player && player == vehicle)
    return player;
  EntityAI *entity = dynamic_cast<EntityAI *>(vehicle);
  return entity ? entity->GetCommanderPerson() : nullptr;
}

void World::SwitchCameraTo(Object *vehicle, int32_t &camType, bool refresh)
{
  Object *previous = _cameraOn.GetLink();
  bool changed = vehicle != previous;
  float distance2 = 1e10f;
  if (previous && vehicle)
    distance2 = (vehicle->WorldPosition() - previous->WorldPosition()).SquareSize();
  // The person and the vehicle stay alive for the whole switch; the references go on every
  // path out.
  Ref<Object> person(GetControllingPerson(vehicle));
  Ref<Object> holdVehicle(vehicle);
  EntityAI *entity = dynamic_cast<EntityAI *>(vehicle);
  if (entity && person && camType == CamInternal && entity->IsForcedOptics(person.GetRef(), camType))
    camType = CamGunner;
  if (changed || camType != _camType)
  {
    if (previous)
      previous->UnlockPresence();
    _cameraOn = vehicle;
    if (vehicle)
      vehicle->LockPresence();
    SetCameraTypeNow(camType);
    _cameraExternal = camType != CamInternal;
    UpdatePlayerRadio();
    if (changed && _ui)
      if (EntityAI *full = CastToEntityAI(vehicle))
      {
        // The player's own view leaves or enters the vehicle: looking around starts off.
        Object *player = _playerOn.GetLink();
        if (player && (vehicle == player || previous == player))
          GInput._lookAroundToggle = false;
        _ui->OnCameraVehicleChanged(full);
      }
    _scene.ReleaseVertexTable();
    if (refresh)
      OnTimeJump();
  }
  _nearImportanceTime = GGameClockMs - ImportanceRefreshBack;
  _farImportanceTime = GGameClockMs - ImportanceRefreshBack;
  if (vehicle && changed && distance2 > CameraJump2 && _landscape)
    _landscape->LoadCellsAround(vehicle->WorldPosition());
}

void World::SwitchPlayerTo(Object *person)
{
  _playerOn = person;
  UpdatePlayerRadio();
}

void World::ResetPlayerAndScripts()
{
  // The scripts end first: their "exit" labels still find the old mission whole, and
  // whatever sounds or dialogs they leave go with the rest below.
  EndMissionScripts();
  UnloadSounds();
  DestroyUserDialog();
  _userInputDisabled = 0;
  // A network game keeps the campaign's record of the player's unit.
  if (_mode == 0 && !AIStatsCampaign::GetPlayerUnit())
    if (EntityAI *player = CastToEntityAI(_realPlayer.GetLink()))
      if (AIBrain *brain = player->CommanderUnit())
        AIStatsCampaign::SetPlayerUnit(brain);
  int32_t type = GetCameraType();
  SwitchCameraTo(nullptr, type, true);
  SwitchPlayerTo(nullptr);
  _realPlayer = nullptr;
}

void World::CameraFrameForType(Object *camera, int32_t type, float deltaT, Matrix4P &frame, Matrix4P &relative)
{
  frame = camera->GetFrame();
  relative = M4Identity;
  switch (type)
  {
  case CamGunner:
    relative = camera->GetCameraTransform(type);
    return;
  case CamExternal:
  {
    Vector3P p = camera->GetExternalCameraPosition(type);
    Vector3P h = camera->GetCameraDirection(type);
    Matrix3P r;
    r.SetDirectionAndUp(h, UpVector);
    float s = std::clamp(camera->DirectionToModel(h).y, -1.0f, 1.0f);
    Vector3P view = r.Up() * s + r.Direction() * std::sqrt(1.0f - s * s);
    r.SetDirectionAndUp(view, UpVector);
    if (!AllFinite(r))
      r = frame.Orientation();
    Vector3P c = frame.Orientation() * camera->GetCameraTransform(type).Position();
    Vector3P w = r * p + c;
    CollideExternalCamera(camera, type, c, w, deltaT);
    relative = RelativeTo(*camera, Matrix4P(r, camera->WorldPosition() + w));
    return;
  }
  case CamGroup:
  {
    if (!GetUI())
      return;
    // The in-game UI keeps no group-view angles yet: the view looks down from behind.
    Vector3P m = camera->GetViewCenter();
    float distance = camera->GetGroupCameraDistance(type);
    Vector3P u = (UpVector - frame.Orientation().Direction()).Normalized();
    Vector3P position = m + u * distance;
    if (_landscape)
      position.y = std::max(position.y, _landscape->SurfaceY(position.x, position.z) + 0.1f);
    Matrix3P orientation;
    orientation.SetDirectionAndUp(m - position, UpVector);
    frame = Matrix4P(AllFinite(orientation) ? orientation : M3Identity, position);
    return;
  }
  default:
    relative = camera->GetInternalCameraTransform(frame, type);
    return;
  }
}

void World::CollideExternalCamera(Object *camera, int32_t camType, const Vector3P &c, Vector3P &w, float deltaT)
{
  Vector3P v = w - c;
  float length = v.Size();
  Vector3P a = v.CrossProduct(UpVector);
  // A camera on its pivot or straight above or below it has no line to test: it stays.
  if (!(length > 1e-4f) || !std::isfinite(length) || !(a.SquareSize() > 1e-8f * length * length))
    return;
  RayAxes axes;
  axes._b = v * (1.0f / length);
  axes._a = a.Normalized();
  axes._e = v.CrossProduct(axes._a).Normalized();
  axes._o = camera->WorldPosition();
  Vector3P fan1[5], fan2[5], fan3[5];
  MakeFan(fan1, 0.05f);
  MakeFan(fan2, 0.2f * length);
  MakeFan(fan3, 0.5f * length);
  Vector3P far = c + axes._b * length;
  float &d = _camDistance[camType & 3];
  d = std::min(d, length);
  float narrow = CameraRayTest(_landscape, camera, axes, length, c, far, fan1, fan2, false, false);
  if (narrow <= d)
    d = narrow;
  else
  {
    float wide = CameraRayTest(_landscape, camera, axes, length, c, far, fan1, fan3, true, false);
    if (wide <= d)
      d = std::max(wide, d - 4.0f * deltaT);
    else
      d = std::max(d, std::min({narrow, wide, d + deltaT}));
  }
  float own = CameraRayTest(_landscape, camera, axes, length, far, c, fan2, fan1, false, true);
  d = std::max(d, length - own + 0.2f);
  w = c + axes._b * d;
}

float World::UpdateCamera(Engine *engine, float deltaT)
{
  (void)engine;
  // The camera object stays alive for the call; released on every path out.
  Ref<Object> hold(_cameraOn.GetLink());
  Object *camera = hold.GetRef();
  Matrix4P cameraFrame = _scene.GetCameraFrame();
  float fov = DefaultFov;
  CameraEffect *effect = _cameraEffect.GetRef();
  if (effect)
  {
    fov = effect->GetFOV();
    if (fov < 0)
      fov = effect->GetObject() ? effect->GetObject()->GetDefaultFOV() : DefaultFov;
    cameraFrame = effect->GetTransform();
  }
  else if (camera)
  {
    fov = camera->GetCameraFOV();
    Matrix4P frame, relative;
    if (_camTypeOld == _camTypeNew)
      CameraFrameForType(camera, _camTypeNew, deltaT, frame, relative);
    else
    {
      Matrix4P frameOld, relativeOld;
      CameraFrameForType(camera, _camTypeOld, deltaT, frameOld, relativeOld);
      CameraFrameForType(camera, _camTypeNew, deltaT, frame, relative);
      float t = _camTypeTransition;
      if (SquaredDifference(relativeOld, relative) < 1e-8f)
        frame = BlendFrames(frameOld, frame, t);
      else
      {
        frame = BlendFrames(frameOld * relativeOld, frame * relative, t);
        relative = M4Identity;
      }
    }
    RepairOrientation(frame);
    cameraFrame = frame * relative;
    _camObjectTransform = RelativeTo(*camera, cameraFrame);
  }
  // A field of view that is no positive number would make the planes meaningless.
  if (!(fov > 0) || !std::isfinite(fov))
    fov = DefaultFov;
  float nearDistance = NearPerFov / fov;
  if (!cameraFrame.Position().IsFinite())
    cameraFrame.SetPosition(_scene.GetCameraFrame().Position().IsFinite() ? _scene.GetCameraFrame().Position()
                                                                          : ZeroVector);
  Vector3P position = cameraFrame.Position();
  if (_landscape)
  {
    float ground = _landscape->SurfaceY(position.x, position.z) + 0.1f;
    if (ground > position.y)
    {
      position.y = ground;
      cameraFrame.SetPosition(position);
      if (camera)
        _camObjectTransform = RelativeTo(*camera, cameraFrame);
    }
  }
  RepairOrientation(cameraFrame);
  _scene.SetCameraFrame(cameraFrame);
  _scene.SetCameraSpeed(camera ? camera->ObjectSpeed() : ZeroVector);
  nearDistance = std::clamp(nearDistance, NearMin, NearMax);
  float visibility = _viewDistance;
  float fog = visibility;
  float underwater = 0;
  if (_landscape)
  {
    float d = _landscape->RoadSurfaceYAboveWater(position.x, position.z) - position.y;
    if (d > 0.1f)
      fog = 20.0f;
    else if (d >= -0.3f)
      fog = visibility + (d + 0.3f) * 2.5f * (20.0f - visibility);
    if (d > 0)
      underwater = 1.0f;
    else if (d > -0.4f)
      underwater = (d + 0.4f) * 2.5f;
  }
  Scene::Perspective perspective;
  perspective._near = nearDistance;
  perspective._far = std::max(visibility, FarMin);
  perspective._fovLeft = 1.0f * fov;
  perspective._fovTop = 0.75f * fov;
  perspective._secondaryDistance = _viewDistanceSecondary;
  perspective._secondaryDistanceNear = std::min(_viewDistanceSecondary, 70.0f);
  perspective._fogDistance = fog;
  _scene.SetPerspective(perspective);
  return underwater;
}

void World::CollectActiveNearCamera(float viewDistance)
{
  Vector3P position = _scene.GetCameraPosition();
  auto collect = [&](const EntityList &list)
  {
    for (int32_t i = 0; i < list.Size(); i++)
    {
      Entity *entity = list[i];
      if (entity && entity->IsActiveNearCamera(position, viewDistance))
        _activeNearCamera.Add(Ref<Entity>(entity));
    }
  };
  for (EntitiesDistributed *lists : {&_vehicles, &_animals, &_slowVehicles})
    for (int32_t level = 0; level < 4; level++)
      collect((*lists)[level]);
  collect(_verySlowVehicles);
}

void World::ClearActiveNearCamera()
{
  _activeNearCamera.Clear();
}
