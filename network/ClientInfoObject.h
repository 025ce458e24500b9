// The replicated record of one client's camera position, which the server uses to weigh the
// updates it sends that client by distance.
#pragma once

#include "network/NetworkObject.h"

// The camera position that stands for "unknown": every component -3.4028235e38.
constexpr float ClientInfoUnknownPosition = -3.4028235e38f;

class ClientInfoObject : public NetworkObject
{
public:
  // Update class 0 goes out as type 124, class 1 (with the player id) as 232; none else.
  int32_t GetMessageType(int32_t messageClass) const override;
  // The object head, then: class 0 refreshes the camera position when sending and moves
  // it; class 1 moves the camera position and the player id. 0, or the head's failure.
  int32_t TransferMsg(NetworkMessageContext &context) override;
  // Class 0: the age error plus the squared distance the camera moved since the context's
  // message, capped at 1000000 (the cap with a sending context); class 1: 0.
  float CalculateError(const NetworkMessageContext &context) const override;
  NetworkId GetNetworkId() const override { return _networkId; }
  // Stores the identity the server assigns.
  void SetNetworkId(const NetworkId &id) override { _networkId = id; }
  // Always owned here: the ownership flag is ignored and nothing is destroyed.
  bool IsLocal() const override { return true; }
  void SetLocal(bool local) override { (void)local; }
  void DestroyObject() override {}
  size_t SizeOf() const override { return sizeof(ClientInfoObject); }
  // No position in the world: the zero vector (the camera travels in its own item).
  Vector3P GetCurrentPosition() const override { return Vector3P(); }
  RefString GetLogName() const override { return RefString("ClientInfoObject"); }

  // The camera of the scene when the world has a camera object and the scene exists;
  // otherwise the unknown position.
  static Vector3P CurrentCameraPosition();

  NetworkId _networkId;
  Vector3P _cameraPosition{ClientInfoUnknownPosition, ClientInfoUnknownPosition, ClientInfoUnknownPosition};
  int32_t _player = 0; // dpnid of the client
};

// The weight of an object's updates for a player whose camera is at camera: 1 when the
// camera is unknown or within 20 m, else 400 / squared distance.
float CameraDistanceWeight(const Vector3P &camera, const Vector3P &position);
