// The program's sound system and its per-frame sound scene; the server's back end only
// logs (the OpenAL stubs).
#pragma once

class AbstractSoundSystem;
class SoundScene;

// The sound system and the sound scene; null while none exists.
extern AbstractSoundSystem *GSoundSystem;
extern SoundScene *GSoundScene;

// Creates the sound system of the OpenAL back end and the sound scene (destroying any
// previous ones first) and places the listener at the origin, at rest, facing (0, 0, 1)
// with up (0, 1, 0).
void CreateSoundSystem();
// Clears and destroys the sound scene, then destroys the sound system and reports how
// often the back end's stubs were called; nothing when none exists.
void DestroySoundSystem();
