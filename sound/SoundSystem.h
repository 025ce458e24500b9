// The sound system and its per-frame sound scene; the server's back end only logs.
// Stand-in: no sound system or scene is created yet.
#pragma once

// Clears and destroys the sound scene, then destroys the sound system; nothing when none
// exists.
void DestroySoundSystem();
