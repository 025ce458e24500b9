// The sound system of the OpenAL back end. On the server every OpenAL call goes to the
// stubs, so the system exists as an object and produces nothing.
// Stand-in: opens the device, places the listener and closes the device; opens no waves
// (CreateWave answers null), no sources or effects yet.
#pragma once

#include "sound/AbstractSoundSystem.h"

struct ALCcontext;
struct ALCdevice;

class SoundSystemOAL : public AbstractSoundSystem
{
public:
  // Opens the default device and, when there is one, a context on it (the stubs give none).
  SoundSystemOAL();
  // Releases the context and the device it opened.
  ~SoundSystemOAL() override;

  // Hands the listener's position, velocity and orientation to the back end.
  void SetListener(const Vector3P &position, const Vector3P &velocity, const Vector3P &direction,
                   const Vector3P &up) override;

private:
  ALCdevice *_device = nullptr;   // null: no device (always on the server)
  ALCcontext *_context = nullptr; // null without a device
};
