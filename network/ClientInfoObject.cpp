#include "network/ClientInfoObject.h"

#include "network/formats/SessionMessages.h"
#include "shapes/Scene.h"
#include "world/World.h"

namespace
{
// The error a camera move adds at most (a move of 1000 m).
constexpr float ClientInfoMaxCameraError = 1000000.0f;

float ClientInfoDistance2(const Vector3P &a, const Vector3P &b)
{
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}
} // namespace

int32_t ClientInfoObject::GetMessageType(int32_t messageClass) const
{
  return GetNetworkClassMessageType("ClientInfoObject", messageClass);
}

Vector3P ClientInfoObject::CurrentCameraPosition()
{
  if (GWorld && GWorld->GetCameraOn() && GScene)
    return GScene->GetCameraPosition();
  return Vector3P(ClientInfoUnknownPosition, ClientInfoUnknownPosition, ClientInfoUnknownPosition);
}

int32_t ClientInfoObject::TransferMsg(NetworkMessageContext &context)
{
  int32_t result = TransferMsgBase(context);
  if (result != 0 && result != 1)
    return result;
  auto *message = dynamic_cast<NetworkMessageUpdateClientInfo *>(context._message);
  if (!message || (context._messageClass != NMCUpdateGeneric && context._messageClass != NMCUpdatePosition))
    return 0;
  if (context._messageClass == NMCUpdateGeneric && context._sending)
    _cameraPosition = CurrentCameraPosition();
  if (context._sending)
    message->_cameraPosition = _cameraPosition;
  else
    _cameraPosition = message->_cameraPosition;
  if (context._messageClass == NMCUpdatePosition)
  {
    auto *withPlayer = dynamic_cast<NetworkMessageUpdateClientInfoDpid *>(message);
    if (withPlayer && context._sending)
      withPlayer->_dpnid = _player;
    else if (withPlayer)
      _player = withPlayer->_dpnid;
  }
  return 0;
}

float ClientInfoObject::CalculateError(const NetworkMessageContext &context) const
{
  if (context._messageClass == NMCUpdatePosition)
    return 0.0f;
  float error = NetworkObject::CalculateError(context);
  if (context._messageClass != NMCUpdateGeneric)
    return error;
  auto *last = dynamic_cast<const NetworkMessageUpdateClientInfo *>(context._message);
  if (context._sending || !last)
    return error + ClientInfoMaxCameraError;
  float moved = ClientInfoDistance2(last->_cameraPosition, CurrentCameraPosition());
  return error + (moved < ClientInfoMaxCameraError ? moved : ClientInfoMaxCameraError);
}

float CameraDistanceWeight(const Vector3P &camera, const Vector3P &position)
{
  if (camera.x == ClientInfoUnknownPosition)
    return 1.0f;
  float distance2 = ClientInfoDistance2(camera, position);
  return distance2 <= 400.0f ? 1.0f : 400.0f / distance2;
}
