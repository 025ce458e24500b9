// The sound system's interface: what the rest of the program asks of it (the listener, the
// per-frame update, the release of a bank's waves, the opening of waves). The server's
// system is the OpenAL back end over the stubs (SoundSystemOAL).
#pragma once

#include "core/RefCount.h"
#include "core/Vector3P.h"
#include "sound/AbstractWave.h"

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
  // Opens a wave of the file name, positional (3D) or not, looping or played once; null
  // when it cannot be opened. It is not started yet.
  virtual Ref<AbstractWave> CreateWave(const char *name, bool positional, bool looping)
  {
    (void)name, (void)positional, (void)looping;
    return Ref<AbstractWave>();
  }
};
