// AbstractWave: one sound opened by the sound system, started and steered by the sound scene
// (volume, frequency, placement, damping) until it has finished or is stopped. Weak links
// (LLink) may name a wave: they read null once it is gone.
#pragma once

#include "core/Links.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

class AbstractWave : public RemoveLLinks
{
public:
  // A wave of the file name.
  explicit AbstractWave(const char *name) : _name(name) {}
  ~AbstractWave() override = default;
  AbstractWave(const AbstractWave &) = delete;
  AbstractWave &operator=(const AbstractWave &) = delete;

  // The file the wave plays.
  const RefString &GetName() const { return _name; }
  // Starts the wave, or keeps it playing.
  virtual void Play() = 0;
  // Stops the wave.
  virtual void Stop() = 0;
  // Volume and frequency factors.
  virtual void SetVolume(float volume) = 0;
  virtual void SetFrequency(float frequency) = 0;
  // Position (metres) and velocity (metres per second) of a positional wave.
  virtual void SetPosition(const Vector3P &position, const Vector3P &velocity) = 0;
  // Damping of the wave by obstacles and enclosure, each 0..1 (1 undamped).
  virtual void SetObstruction(float obstruction, float occlusion) = 0;
  // Metres at which the wave is still heard.
  virtual void SetDistance(float distance) = 0;
  // Whether a started wave has finished playing.
  virtual bool IsTerminated() const = 0;

private:
  RefString _name; // the wave file
};
