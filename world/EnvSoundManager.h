// EnvSoundManager: the environment sounds of a world ("EnvSounds" of its CfgWorlds class):
// looping sounds whose loudness follows expressions over the environment values at the
// camera, each with random one-shot sounds played now and then around the camera.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "script/expression/SimpleExpression.h"
#include "sound/SoundPars.h"
#include "world/EnvironmentValues.h"

#include <cstdint>

class ParamEntry;

// A random one-shot sound: its parameters, its chance and its delays in seconds.
struct EnvSoundPars : SoundPars
{
  using RelocatableTag = void; // a sound and numbers
  float probability = 0;
  float minDelay = 0;
  float midDelay = 0;
  float maxDelay = 0;
};

// One looping environment sound.
struct EnvSoundEntry
{
  using RelocatableTag = void;     // handles and arrays only
  SoundPars pars;                  // the looping sound ("sound")
  SimpleExpression volume;         // loudness over the environment values ("volume")
  int32_t nextRandomTime = 0;      // game time in ms after which a random sound may start
  AutoArray<EnvSoundPars> random;  // the random one-shots, in the order of "random"
};

// The operations the world's sound step uses.
class IEnvSoundManager
{
public:
  // Measures the used environment values at the camera; returns the number of sounds.
  virtual int32_t UpdateVariables(const Vector3P &camera) = 0;
  // Evaluates the loudness of sound index into volume (0 when it cannot be evaluated);
  // returns its looping sound.
  virtual const SoundPars &GetSound(int32_t index, float &volume) = 0;
  // When sound index has random sounds and the game time is past its next random time,
  // chooses one by probability into pars, sets the next random time from its delays and
  // answers true; otherwise false.
  virtual bool SelectRandomSound(int32_t index, SoundPars &pars) = 0;
  virtual ~IEnvSoundManager() = default;
};

// Held by the world through a counted handle (the world is its only holder).
class EnvSoundManager : public IEnvSoundManager, public RefCount
{
public:
  // A manager without sounds.
  EnvSoundManager() = default;
  // The sounds of the classes of cls that have a "volume" entry (bases included).
  explicit EnvSoundManager(const ParamEntry &cls);
  EnvSoundManager(const EnvSoundManager &) = delete;
  EnvSoundManager &operator=(const EnvSoundManager &) = delete;

  int32_t UpdateVariables(const Vector3P &camera) override;
  const SoundPars &GetSound(int32_t index, float &volume) override;
  bool SelectRandomSound(int32_t index, SoundPars &pars) override;

  // Fills entry from one sound class; "Bad expression in %s" when "volume" does not compile.
  static void ReadSound(EnvSoundEntry &entry, const ParamEntry &cls);

  // The sounds, the used variable indices and the current values.
  const AutoArray<EnvSoundEntry> &GetSounds() const { return _sounds; }
  AutoArray<EnvSoundEntry> &GetSounds() { return _sounds; }
  const AutoArray<int32_t> &GetUsedVariables() const { return _usedVariables; }
  const float *GetValues() const { return _values; }

private:
  AutoArray<int32_t> _usedVariables;  // variables some "volume" reads, in order of first use
  AutoArray<EnvSoundEntry> _sounds;   // one per sound class
  float _values[EnvValueCount] = {};  // the current values; only the used ones are kept up
};

// Game time plus a delay drawn from the bell between min, mid and max seconds, in ms.
int32_t GameTimeAfterDelay(float minDelay, float midDelay, float maxDelay);
