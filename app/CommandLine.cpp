#include "app/CommandLine.h"

#include "app/AppHelpers.h"
#include "app/ApplicationInfoFunctions.h"
#include "app/KDPFrameFunctions.h"
#include "app/MainLoop.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "core/AppFrameFunctions.h"
#include "core/JobManager.h"
#include "core/MemFunctions.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/StringFunctions.h"
#include "files/ModFolders.h"
#include "files/OperatorPaths.h"
#include "files/QFBank.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Nested classes of Arg deeper than this are not walked (a cycle-free config cannot nest
// that deep by accident).
const int32_t MaxArgumentClassDepth = 32;

// maxVRAM= is clamped to this range of MiB.
const int32_t MinVideoMemoryMiB = 128;
const int32_t MaxVideoMemoryMiB = 2047;
// cpucount= above this uses this many processors.
const int32_t MaxProcessorOption = 31;

CommandLineOptions &Options()
{
  static NoDestroy<CommandLineOptions> options;
  return options._value;
}

bool IsOptionSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsOptionToken(const char *start, const char *end) { return start < end && (*start == '-' || *start == '/'); }

// The value after a name that the token begins with (compared from its second character,
// without regard to ASCII case); null when the token does not begin with it.
const char *MatchPrefix(const char *start, const char *end, const char *name)
{
  int32_t length = int32_t(std::strlen(name));
  if (end - (start + 1) < length || StrNICmp(start + 1, name, length) != 0)
    return nullptr;
  return start + 1 + length;
}

// Whether the token is exactly the name behind its leading "-" or "/".
bool MatchFlag(const char *start, const char *end, const char *name)
{
  int32_t length = int32_t(std::strlen(name));
  return end - (start + 1) == length && StrNICmp(start + 1, name, length) == 0;
}

RefString TextValue(const char *value, const char *end) { return RefString::FromChars(value, int32_t(end - value)); }

bool CallOptionHandler(const char *start, const char *end, OptionHandler handler)
{
  handler(start, end);
  return false;
}

void ProcessArgumentClassAt(const ParamEntry &cls, OptionHandler handler, int32_t depth)
{
  for (int32_t i = 0; i < cls.GetEntryCount(); i++)
  {
    ParamEntryHandle handle = cls.GetEntry(i);
    const ParamEntry *entry = handle.GetEntry();
    if (!entry)
      continue;
    if (entry->IsClass())
    {
      if (StrICmp(entry->GetName(), "XBOX") == 0 || StrICmp(entry->GetName(), "DEBUG") == 0)
        continue;
      if (depth >= MaxArgumentClassDepth)
      {
        LogLine("Parameter class %s nested too deep, skipped", entry->GetName());
        continue;
      }
      ProcessArgumentClassAt(*entry, handler, depth + 1);
      continue;
    }
    RefString value = entry->GetValue();
    handler(value.Text(), value.Text() + value.GetLength());
  }
}

} // namespace

const CommandLineOptions &GetOptions() { return Options(); }

void ResetOptions() { Options() = CommandLineOptions(); }

void SetPlayerName(const RefString &name)
{
  Options()._playerName = name;
  Options()._playerNameGiven = true;
}

bool ParseCommandLine(const char *&text, OptionTokenCallback callback, OptionHandler handler)
{
  const char *at = text ? text : "";
  for (;;)
  {
    while (IsOptionSpace(*at))
      at++;
    if (!*at)
      break;
    const char *start;
    const char *end;
    if (*at == '"')
    {
      start = ++at;
      while (*at && *at != '"')
        at++;
      end = at;
      if (*at)
        at++; // past the closing quote
    }
    else
    {
      start = at;
      while (*at && !IsOptionSpace(*at))
        at++;
      end = at;
    }
    if (callback(start, end, handler))
    {
      text = at;
      return true;
    }
  }
  text = at;
  return false;
}

void ProcessArgumentClass(const ParamEntry &cls, OptionHandler handler) { ProcessArgumentClassAt(cls, handler, 0); }

void RunOptionPass(const ParamEntry *arg, const char *commandLine, OptionHandler handler)
{
  if (arg)
    ProcessArgumentClass(*arg, handler);
  const char *text = commandLine;
  ParseCommandLine(text, CallOptionHandler, handler);
}

void ParseEarlyOption(const char *start, const char *end)
{
  if (!IsOptionToken(start, end))
    return;
  const char *value;
  if ((value = MatchPrefix(start, end, "profiles=")))
    return; // profiles stay in the working folder: nothing is kept
  if ((value = MatchPrefix(start, end, "mod=")))
  {
    AppendModList(TextValue(value, end).Text());
    return;
  }
  if (MatchPrefix(start, end, "donothing"))
  {
    FileServerStop();
    std::fflush(nullptr);
    std::exit(0);
  }
  if ((value = MatchPrefix(start, end, "maxVRAM=")))
  {
    int32_t mib = ParseOptionNumber(value, end);
    if (mib < MinVideoMemoryMiB)
      mib = MinVideoMemoryMiB;
    if (mib > MaxVideoMemoryMiB)
      mib = MaxVideoMemoryMiB;
    Options()._maxVideoMemory = int64_t(mib) * 1048576;
  }
}

void ParseConfigOption(const char *start, const char *end)
{
  if (start >= end)
    return;
  CommandLineOptions &options = Options();
  if (!IsOptionToken(start, end))
  {
    size_t length = size_t(end - start);
    if (length > size_t(CommandLineOptions::FileArgumentLength))
      length = CommandLineOptions::FileArgumentLength;
    std::memcpy(options._fileArgument, start, length);
    options._fileArgument[length] = 0;
    return;
  }
  const char *value;
  if ((value = MatchPrefix(start, end, "cfg=")))
  {
    options._settingsFileName = TextValue(value, end);
    AddOperatorPath(options._settingsFileName.Text());
  }
  else if (MatchFlag(start, end, "noLauncher"))
    options._noLauncher = true;
  else if (MatchFlag(start, end, "skipintro"))
    options._skipIntro = true;
  else if (MatchFlag(start, end, "noFilePatching"))
    FilePatchingAllowed = false;
}

void ParseOption(const char *start, const char *end)
{
  if (!IsOptionToken(start, end))
    return;
  CommandLineOptions &options = Options();
  const char *value;
  if ((value = MatchPrefix(start, end, "x=")))
    options._screenWidth = ParseOptionNumber(value, end);
  else if ((value = MatchPrefix(start, end, "y=")))
    options._screenHeight = ParseOptionNumber(value, end);
  else if (MatchFlag(start, end, "window"))
  {
    options._windowed = true;
    options._windowOption = true;
  }
  else if (MatchFlag(start, end, "nopause"))
    options._pause = false;
  else if ((value = MatchPrefix(start, end, "init=")))
    options._initScript = TextValue(value, end);
  else if (MatchFlag(start, end, "netlog"))
    options._netLog = true;
  else if (MatchFlag(start, end, "noland"))
    options._noLandscape = true;
  else if ((value = MatchPrefix(start, end, "world=")))
    options._worldName = TextValue(value, end);
  else if ((value = MatchPrefix(start, end, "cpucount=")))
  {
    int32_t count = ParseOptionNumber(value, end);
    SetProcessorCount(count > MaxProcessorOption ? MaxProcessorOption : count < 0 ? 0 : count);
    // The global options record re-derives its processor-dependent drawing mode here once
    // the input layer has it; nothing on the server reads that mode.
  }
  else if (MatchFlag(start, end, "nosplash"))
    options._noSplash = true;
  else if (MatchFlag(start, end, "generateshaders"))
  {
    options._generateShaders = true;
    SetWarningBoxSuppressed(true);
  }
  else if (MatchFlag(start, end, "host"))
    options._host = true;
  else if ((value = MatchPrefix(start, end, "config=")))
  {
    options._serverConfigName = TextValue(value, end);
    AddOperatorPath(options._serverConfigName.Text());
  }
  else if ((value = MatchPrefix(start, end, "connect=")))
    options._connectAddress = TextValue(value, end);
  else if ((value = MatchPrefix(start, end, "port=")))
  {
    int32_t port = ParseOptionNumber(value, end);
    if (port < 1 || port > 65535)
    {
      // A port the socket layer cannot bind: keep the one set so far, and say so.
      LogLine("Option %s: port out of range 1 to 65535, keeping port %d", TextValue(start, end).Text(),
              options._currentPort);
      return;
    }
    options._configuredPort = port;
    options._currentPort = port;
  }
  else if ((value = MatchPrefix(start, end, "pid=")))
    options._pidFileName = TextValue(value, end);
  else if (MatchPrefix(start, end, "-version"))
  {
    std::printf("Vexa Linux Server, ver. %s.%d\n", AppVersionText, AppBuildNumber);
    std::fflush(stdout);
    ShutdownApplication();
    std::fflush(nullptr);
    std::exit(0);
  }
  else if ((value = MatchPrefix(start, end, "maxmem=")))
    InitMemoryLimit(ParseOptionNumber(value, end));
  else if ((value = MatchPrefix(start, end, "password=")))
    options._sessionPassword = TextValue(value, end);
  else if ((value = MatchPrefix(start, end, "name=")))
  {
    options._playerName = TextValue(value, end);
    options._playerNameGiven = true;
  }
  else if ((value = MatchPrefix(start, end, "gamertag=")))
    options._gamertag = TextValue(value, end);
  else if ((value = MatchPrefix(start, end, "bandwidth=")))
    options._bandwidth = ParseOptionNumber(value, end);
  else if ((value = MatchPrefix(start, end, "privateSlots=")))
    options._privateSlots = ParseOptionNumber(value, end);
  else if ((value = MatchPrefix(start, end, "session=")))
    options._sessionName = TextValue(value, end);
  else if (MatchFlag(start, end, "download"))
    options._download = true;
  else if (MatchFlag(start, end, "noesrb"))
    options._esrb = false;
  else if (MatchFlag(start, end, "nopatchcheck"))
    options._patchCheck = false;
  else if (MatchFlag(start, end, "winxp"))
    options._winxp = true;
  else if (MatchFlag(start, end, "showscripterrors"))
    options._showScriptErrors = true;
  else if (MatchFlag(start, end, "xa2sound"))
    options._soundDevice = 2;
}

int32_t ParseOptionNumber(const char *start, const char *end)
{
  const char *at = start;
  while (at < end && IsOptionSpace(*at))
    at++;
  bool negative = false;
  if (at < end && (*at == '+' || *at == '-'))
    negative = *at++ == '-';
  int64_t value = 0;
  for (; at < end && *at >= '0' && *at <= '9'; at++)
  {
    value = value * 10 + (*at - '0');
    if (value > int64_t(INT32_MAX) + 1)
      value = int64_t(INT32_MAX) + 1; // saturate; keeps the loop from overflowing
  }
  if (negative)
    return int32_t(-value);
  return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

RefString GetPidFileName() { return Options()._pidFileName; }
RefString GetServerConfigName() { return Options()._serverConfigName; }
RefString GetGamertag() { return Options()._gamertag; }
RefString GetSessionPassword() { return Options()._sessionPassword; }
RefString GetSessionName() { return Options()._sessionName; }
RefString GetInitScript() { return Options()._initScript; }
RefString GetSettingsFileName() { return Options()._settingsFileName; }
void SetSettingsFileName(const RefString &name) { Options()._settingsFileName = name; }
int32_t GetNetworkPort() { return Options()._configuredPort; }
int32_t GetServerPort() { return Options()._currentPort; }
void SetServerPort(int32_t port) { Options()._currentPort = port; }
int32_t GetMaxBandwidth() { return Options()._bandwidth; }
void SetMaxBandwidth(int32_t value) { Options()._bandwidth = value; }
int32_t GetPrivateSlots() { return Options()._privateSlots; }
void SetPrivateSlots(int32_t value) { Options()._privateSlots = value; }
bool IsEsrbNoticeEnabled() { return Options()._esrb; }
bool IsPatchCheckEnabled() { return Options()._patchCheck; }
void ClearNoLandscapeOption() { Options()._noLandscape = false; }
void SetWindowed(bool windowed) { Options()._windowed = windowed; }
