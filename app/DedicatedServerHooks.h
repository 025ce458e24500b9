// The answers of the server build to the global questions that client features ask
// (dedicated mode, pausing, menus, the script time budget), the callback for released
// banks, and thin forwarders to the file server.
// The questions answered from the options (ports, bandwidth, private slots, notices) are
// in CommandLine.h.
#pragma once

class QFBank;

// True: this program is the dedicated server.
bool IsDedicatedServer();
// Nothing: the server build is always dedicated.
void SetDedicatedServer(bool dedicated);
// False: the dedicated server never pauses.
bool IsAppPaused();
// True.
bool IsAppActive();
// The time budget of the scheduled scripts per frame without a loading display (seconds).
float GetScriptTimeBudget();
// False: the menus keep the options display and the session list.
bool UseAlternativeMenus();
// False.
bool IsBloodDisabled();
// The start-up flags of the command line's bank argument: it was a bank already open (a
// bank named like the program), and that bank holds a mission.
bool IsProgramBankOpen();
bool HasProgramMission();
// Nothing on the server.
void OnMainMenuChildClosed();
void ApplyInputDeviceSettings();
void OnProgressFrameDrawn();

// Hands a bank that leaves the bank list to the sound system, the engine's texture bank
// and the file server (its cached pages); registered at start-up as the bank-release
// callback.
void OnBankReleased(QFBank *bank);

// The file server: start; wait at most ms for the current request; deliver the finished
// requests to their handlers; the per-pass update. Each does nothing without a file
// server. Its stop is FileServerStop of the application helpers.
void FileServerStart();
void FileServerWait(int ms);
void FileServerDeliverCompleted();
void FileServerUpdate();
