// The server's options: the values of class Arg of the parameter file and the tokens of
// the command line, read in three passes by the start-up (each pass with its own handler,
// each seeing every token and ignoring what it does not know), and the values they store.
#pragma once

#include "core/RefString.h"

#include <cstdint>

class ParamEntry;

// An option handler: takes one token, [start, end), not terminated in place.
using OptionHandler = void (*)(const char *start, const char *end);
// The token callback of ParseCommandLine: (token start, token end, handler) -> stop.
using OptionTokenCallback = bool (*)(const char *start, const char *end, OptionHandler handler);

// The stored option values, with their start values.
struct CommandLineOptions
{
  // Characters the file argument keeps.
  static constexpr int32_t FileArgumentLength = 511;
  // The network port at start and whenever "port=" is out of range.
  static constexpr int32_t DefaultPort = 2302;

  RefString _initScript;       // "init=": executed once after the world is created
  RefString _worldName;        // "world="
  RefString _serverConfigName; // "config=": read at server creation
  RefString _connectAddress;   // "connect=": stored only
  RefString _pidFileName;      // "pid=": written at server creation, deleted at shut-down
  RefString _sessionPassword;  // "password="
  RefString _playerName;       // "name="
  RefString _gamertag;         // "gamertag="
  RefString _sessionName;      // "session=": stored only
  RefString _settingsFileName{"Vexa2.cfg"}; // "cfg=": the settings file
  char _fileArgument[FileArgumentLength + 1] = {}; // the last bare token of pass 2

  int32_t _screenWidth = 0;     // "x=" (0: the settings file decides)
  int32_t _screenHeight = 0;    // "y="
  int32_t _configuredPort = DefaultPort; // "port=": the port of the server config
  int32_t _currentPort = DefaultPort;    // "port=": the port in use
  int32_t _bandwidth = -1;      // "bandwidth=", of the hosting displays
  int32_t _privateSlots = 0;    // "privateSlots=", of the hosting displays
  int64_t _maxVideoMemory = 0;  // "maxVRAM=", bytes; nothing reads it
  int32_t _soundDevice = 2;     // "xa2sound" sets 2 (the start value); nothing reads it

  bool _windowed = false;       // "window"
  bool _windowOption = false;   // "window" was given: "Windowed" is neither read nor written
  bool _pause = true;           // "nopause" clears; the server never pauses
  bool _netLog = false;         // "netlog": the transport log is written
  bool _noLandscape = false;    // "noland"; cleared again by the start-up
  bool _noSplash = false;       // "nosplash"
  bool _generateShaders = false; // "generateshaders": warning boxes are suppressed
  bool _host = true;            // "host"
  bool _esrb = true;            // "noesrb" clears
  bool _patchCheck = true;      // "nopatchcheck" clears
  bool _noLauncher = false;     // "noLauncher"
  bool _skipIntro = false;      // "skipintro"
  bool _download = false;       // "download"
  bool _winxp = false;          // "winxp"
  bool _showScriptErrors = false; // "showscripterrors": handed to the script state
  bool _playerNameGiven = false;  // "name=" was given
};

// The options read so far.
const CommandLineOptions &GetOptions();
// Gives the player a name (the start-up's "Player" when "name=" gave none) and marks the
// name as chosen.
void SetPlayerName(const RefString &name);
// Sets every option back to its start value (the start-up reads options once; tests read
// them again).
void ResetOptions();

// Cuts text into tokens and calls callback(start, end, handler) for each: white space
// separates tokens; a token that begins with a double quote runs to the next double quote
// (white space included) or to the end of the text. Advances text past what was read.
// True when a callback answered true (the walk stopped there), false at the end.
bool ParseCommandLine(const char *&text, OptionTokenCallback callback, OptionHandler handler);
// Hands every value of the class to handler as one whole token, in order; nested classes
// are walked in place, except those named "XBOX" or "DEBUG" (any letter case).
void ProcessArgumentClass(const ParamEntry &cls, OptionHandler handler);
// One pass: the values of arg (when given), then the tokens of the command line.
void RunOptionPass(const ParamEntry *arg, const char *commandLine, OptionHandler handler);

// Pass 1: "profiles=", "mod=", "donothing" (ends the process with status 0), "maxVRAM=".
void ParseEarlyOption(const char *start, const char *end);
// Pass 2: the bare file argument, "cfg=", "noLauncher", "skipintro", "noFilePatching".
void ParseConfigOption(const char *start, const char *end);
// Pass 3: every other option, "-version" among them (prints the version, shuts down and
// ends the process with status 0).
void ParseOption(const char *start, const char *end);

// Reads a decimal number: leading white space and a sign, digits up to the first other
// character; no digits give 0; values beyond 32 bits saturate.
int32_t ParseOptionNumber(const char *start, const char *end);

// Getters of the stored values.
RefString GetPidFileName();
RefString GetServerConfigName();
RefString GetGamertag();
RefString GetSessionPassword();
RefString GetSessionName();
RefString GetInitScript();
// The settings file name; the start-up prefixes it with the user folder.
RefString GetSettingsFileName();
void SetSettingsFileName(const RefString &name);
// The "port=" option (2302 when not given).
int32_t GetNetworkPort();
// The port in use: the "port=" value until the network manager stores the port it creates
// the server on.
int32_t GetServerPort();
void SetServerPort(int32_t port);
// "bandwidth=" (-1 when not given) and "privateSlots=" (0), of the hosting displays.
int32_t GetMaxBandwidth();
void SetMaxBandwidth(int32_t value);
int32_t GetPrivateSlots();
void SetPrivateSlots(int32_t value);
// True unless "noesrb" (or "nopatchcheck") was given.
bool IsEsrbNoticeEnabled();
bool IsPatchCheckEnabled();
// Clears the "noland" switch again (the start-up does so after pass 3).
void ClearNoLandscapeOption();
// Sets the windowed switch (from the settings file, when "window" was not given).
void SetWindowed(bool windowed);

// The parameter file: its class Arg holds options read before the command line.
constexpr const char *ParameterFileName = "Vexa2.par";
