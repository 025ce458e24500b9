// The per-frame sound scene: the sounds placed in the world, their audibility and
// obstruction, over the sound system.
// Stand-in: holds no sounds yet; reset, stop and clear do nothing.
#pragma once

class SoundScene
{
public:
  SoundScene() = default;
  SoundScene(const SoundScene &) = delete;
  SoundScene &operator=(const SoundScene &) = delete;

  // Forgets the scene's state.
  void Reset() {}
  // Stops every sound.
  void StopAll() {}
  // Releases every sound (before the scene is destroyed).
  void Clear() {}
  // The per-frame update with the real frame time in seconds, paused while the world does
  // not simulate, and the sound-pause switch; counts the updates.
  void Simulate(float frameTime, bool paused, bool soundPaused) { (void)frameTime, (void)paused, (void)soundPaused, _updates++; }

  int _updates = 0; // per-frame updates run
};
