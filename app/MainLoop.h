// The main loop of the server: one world frame, a keep-alive call and a pause that fills
// the frame up to 20 ms while the network keeps polling, until SIGINT or the server asks
// to stop; then the orderly shut-down of the whole program.
#pragma once

#include <cstdint>

// Frames are padded to this many milliseconds.
constexpr uint32_t FrameDurationMs = 20;
// The padding sleeps at most this long before the sockets are polled again.
constexpr uint32_t FrameSleepSliceMs = 10;
// A frame never steps the world by more than this many seconds.
constexpr float MaxFrameDeltaT = 0.3f;
// Bytes of the per-frame action flags of the input layer.
constexpr int32_t UserActionFlagCount = 220;

// The clock, sleep and poll the loop runs on; tests put their own in place.
struct FramePacing
{
  uint32_t (*_getTick)(); // milliseconds
  void (*_sleep)(uint32_t ms);
  void (*_poll)(); // lets the network manager poll its sockets
};
// The real pacing: GetTickCountMs, SleepMs and NetworkManager::PollSockets.
FramePacing DefaultFramePacing();
// Puts pacing in place; returns the pacing in place before.
FramePacing SetFramePacing(const FramePacing &pacing);

// The flags of the program's life, all process-wide.
// Set first by the start-up; ShutdownApplication does nothing while it is clear.
void SetApplicationStarted(bool started);
bool IsApplicationStarted();
// The stop flag: set by SIGINT and by the server's shut-down request (any thread, also
// from a signal handler: a lock-free atomic store and nothing else).
void RequestStop();
bool IsStopRequested();
// Clears the stop flag (a new loop after a stopped one, in tests).
void ClearStopRequest();
// Raised before a frame once the world's display was closed with the exit code 106 (the
// application's cancel flag, which a connecting client looks at).
bool IsQuitRequested();
void SetQuitRequested(bool requested);
// The per-frame action flags (UserActionFlagCount bytes), cleared at every frame.
uint8_t *GetUserActionFlags();

// The handler of SIGINT and SIGTERM: while the loop runs it sets the stop flag; once the
// loop has ended (a slow shut-down) it ends the process at once by the signal's default.
void OnInterruptSignal(int signal);
// Installs OnInterruptSignal for SIGINT and SIGTERM with sigaction.
void InstallInterruptHandler();

// The time step of a frame: the unsigned 32-bit difference of the ticks times 0.001,
// clamped to MaxFrameDeltaT.
float FrameDeltaT(uint32_t tick, uint32_t lastTick);
// Pads a frame that began at startTick to FrameDurationMs: while time remains, sleeps the
// smaller of the rest and FrameSleepSliceMs, then polls. The clock is read once.
void PadFrame(uint32_t startTick);

// Installs the stop-signal handler, runs frames and keep-alive calls until the stop flag
// is set, shuts down, prints the localized "STR_DS_SERVER_FINISHED" line, sleeps 500 ms
// and returns.
void RunServerLoop();
// One frame; 1 when it was skipped because the start-up has not finished, else 0.
int32_t SimulateFrame();
// Steps the world by deltaT seconds and pads the frame to 20 ms.
void SimulateAndPace(float deltaT, bool draw, bool drawSecondary);
// Takes the program down in order; safe before the start-up (does nothing) and on a
// partly started program (every step checks its object).
void ShutdownApplication();
// Whether a game runs: no loading progress is current and a world exists, simulates and
// is active.
bool IsGameRunning();
// Releases the banks and the shared types at shut-down.
void ReleaseTypeBanks();
