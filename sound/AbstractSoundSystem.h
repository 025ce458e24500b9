// The sound system's interface: what the rest of the program asks of it (the listener, the
// per-frame update, the release of a bank's waves). The server's system is the OpenAL back
// end over the stubs (SoundSystemOAL).
#pragma once

#include "core/Vector3P.h"

class QFBank;

class AbstractSoundSystem
{
public:
  AbstractSoundSystem() = default;
  virtual ~AbstractSoundSystem() = default;
  AbstractSoundSystem(const AbstractSoundSystem &) = delete;
  AbstractSoundSystem &operator=(const AbstractSoundSystem &) = delete;

  // Places the listener: position (metres), velocity (metres per second), the direction
  // it faces and its up direction.
  virtual void SetListener(const Vector3P &position, const Vector3P &velocity, const Vector3P &direction,
                           const Vector3P &up) = 0;
  // The per-frame update.
  virtual void Update() {}
  // Drops the cached waves whose files come from the released bank.
  virtual void ReleaseBank(QFBank *bank) { (void)bank; }
};
