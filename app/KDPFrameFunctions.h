// The dedicated server's application frame: log and report lines to standard error (report
// lines with the time prefix the server config chooses), the warnings it also shows once
// per level, and the fatal error that takes the program down with status 1.
#pragma once

#include "core/AppFrameFunctions.h"
#include "core/RefString.h"

#include <cstdint>
#include <ctime>

// Prefix modes of report lines (the server config's "timeStampFormat").
enum ReportPrefixMode : int32_t
{
  ReportPrefixNone = 0,     // the text alone
  ReportPrefixTime = 1,     // "%2d:%02d:%02d " and the text
  ReportPrefixDateTime = 2, // "%4d/%02d/%02d, %2d:%02d:%02d " and the text
};

// The frame the server installs at start-up. Every operation may run on any thread: the
// buffers are on the stack and the shared state is atomic or locked.
class KDPFrameFunctions : public AppFrameFunctions
{
public:
  constexpr KDPFrameFunctions() = default;

  // The text and a newline to standard error.
  void LogText(const char *text) override;
  // The text with the prefix of the current mode (FormatReportPrefix) to standard error.
  void ReportText(const char *text) override;
  // Reports "Warning Message: %s"; the first warning of a level above every level shown
  // since ResetWarningState is also shown: on standard output while no world exists, else
  // in the world's message box unless warning boxes are suppressed.
  void WarningText(int32_t level, const char *text) override;
  // Writes the text to standard error, runs the shut-down once (on the thread that
  // installed the frame; another thread's fatal error only writes), writes the text again
  // and ends the process with status 1. A later fatal error, during that shut-down or on
  // another thread, writes its text and ends the process at once: it never returns.
  void FatalText(const char *text) override;
  // While an engine exists: adds or replaces the engine's screen text (handle, tag 0) and
  // stores the identifier used in handle.
  void ShowText(int32_t &handle, int32_t duration, const char *text) override;
  // The engine's two frame queries while an engine exists; 0 without one.
  int32_t EngineQueryFirst() override;
  int32_t EngineQuerySecond() override;
};

// Installs the server's frame (SetAppFrameFunctions) and makes the calling thread the one
// whose fatal errors run the shut-down.
void InstallKDPFrameFunctions();
// The server's frame object (never destroyed).
KDPFrameFunctions &GetKDPFrameFunctions();

// Sets the prefix mode of report lines (ReportPrefixMode); other values are ignored.
void SetReportPrefixMode(int32_t mode);
// The prefix mode of report lines.
int32_t GetReportPrefixMode();
// Writes the report text with the prefix of mode for the local time local into buffer
// (1024 bytes): mode 0 the text alone, modes 1 and 2 the prefix followed by the text, cut
// so that the whole holds at most 1023 characters.
void FormatReportPrefix(char (&buffer)[1024], int32_t mode, const std::tm &local, const char *text);

// Forgets the warnings shown: the highest level shown becomes 0, the last text empty.
void ResetWarningState();
// The highest warning level shown since ResetWarningState.
int32_t GetHighestWarningLevel();
// A copy of the text of the last warning shown.
RefString GetLastWarningText();
// Suppresses the warning message boxes (the option "generateshaders"); warnings are still
// reported.
void SetWarningBoxSuppressed(bool suppressed);
