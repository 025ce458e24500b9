// The per-frame sound scene: the sounds placed in the world over the sound system: one-shot
// waves, the looping environment sounds and their random one-shots in numbered slots.
// Stand-in: no per-frame mixing, pausing or listener damping of entity sounds yet.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "core/Vector3P.h"
#include "sound/AbstractWave.h"

#include <cstdint>

class AbstractSoundSystem;
class Object;
struct SoundPars;

class SoundScene
{
public:
  // A scene over the sound system (null opens no waves).
  explicit SoundScene(AbstractSoundSystem *system = nullptr) : _system(system) {}
  ~SoundScene();
  SoundScene(const SoundScene &) = delete;
  SoundScene &operator=(const SoundScene &) = delete;

  // Forgets the scene's state: the environment slots stop and go.
  void Reset();
  // Stops every sound of the slots.
  void StopAll();
  // Releases every sound (before the scene is destroyed).
  void Clear();
  // The per-frame update with the real frame time in seconds, paused while the world does
  // not simulate, and the sound-pause switch; counts the updates.
  void Simulate(float frameTime, bool paused, bool soundPaused) { (void)frameTime, (void)paused, (void)soundPaused, _updates++; }
  // Per-frame updates run.
  int32_t GetUpdates() const { return _updates; }

  // Opens a non-positional wave and starts it once, damped by the listener's obstruction
  // when asked; null when it cannot be opened.
  Ref<AbstractWave> OpenAndPlay2D(const char *name, float volume, float frequency, bool applyObstruction);
  // Opens a positional wave at position moving with velocity and starts it once (source
  // may be null); null when it cannot be opened.
  Ref<AbstractWave> OpenAndPlay3D(const char *name, Object *source, bool flag, const Vector3P &position,
                                  const Vector3P &velocity, float volume, float frequency, float distance);
  // Drives the looping environment sound of slot: stops it for an empty name or a volume
  // (volume x pars volume) below 1e-6; keeps the slot's wave while the name stays, else
  // opens a new looping wave.
  void SetEnvSound(int32_t slot, const SoundPars &pars, float volume, float obstruction, float occlusion);
  // Plays a random one-shot of slot once at position: nothing for an empty name; reuses the
  // slot's wave of the same name, else opens a new positional wave.
  void PlayEnvRandomSound(int32_t slot, const SoundPars &pars, const Vector3P &position, float volume,
                          float obstruction, float occlusion);
  // Cuts both slot lists to count slots, stopping the waves beyond.
  void SetEnvSoundCount(int32_t count);
  // Number of environment-sound slots, and the looping and the random wave of a slot (null
  // when none plays).
  int32_t GetEnvSoundCount() const { return _envSounds.Size(); }
  AbstractWave *GetEnvSound(int32_t slot) const;
  AbstractWave *GetEnvRandomSound(int32_t slot) const;
  // Obstruction and occlusion of the listener's own surroundings (1 undamped).
  void SetListenerObstruction(float obstruction, float occlusion);

private:
  // Stops and releases the waves of slots from count on, and cuts the list.
  static void CutSlots(AutoArray<Ref<AbstractWave>> &slots, int32_t count);
  // Stops and releases the waves of slots from .. to - 1, keeping the slots.
  static void CutSlots(AutoArray<Ref<AbstractWave>> &slots, int32_t from, int32_t to);
  // The slot's wave when it plays name; otherwise the slot's wave stops and a new one of
  // name is opened into it (null when none opens).
  AbstractWave *SlotWave(Ref<AbstractWave> &slot, const RefString &name, bool positional, bool looping);

  AbstractSoundSystem *_system;                // opens the waves; null opens none
  AutoArray<Ref<AbstractWave>> _envSounds;     // looping environment sound by slot
  AutoArray<Ref<AbstractWave>> _envRandomSounds; // random one-shot by slot
  float _listenerObstruction = 1.0f;           // damping of the listener's surroundings
  float _listenerOcclusion = 1.0f;
  int32_t _updates = 0;                        // per-frame updates run
};

// Whether a started wave has finished playing (a null wave counts as finished).
inline bool IsWaveTerminated(const AbstractWave *wave) { return !wave || wave->IsTerminated(); }
