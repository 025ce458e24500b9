// The message channels (log, report, warning, fatal error) and the two answers of the
// application frame that the lower layers ask for. The default object writes to stderr;
// the application, or a test, installs its own object over it.
#pragma once

#include "core/RefString.h"

#include <cstdint>

// The application-frame service. Every method has a complete default; a subclass
// installed with SetAppFrameFunctions replaces what it overrides.
class AppFrameFunctions
{
public:
  constexpr AppFrameFunctions() = default;
  virtual ~AppFrameFunctions() = default;

  // Writes one formatted log line (at most 510 characters) to stderr.
  virtual void LogText(const char *text);
  // Writes one formatted report line (at most 1022 characters) to stderr.
  virtual void ReportText(const char *text);
  // One warning of the given level (1 to 3; at most 1022 characters): reported as
  // "Warning Message: %s". The application decides which warnings it also shows.
  virtual void WarningText(int32_t level, const char *text);
  // Ends the program: on the first call runs the shut-down hook, writes the text to
  // stderr and exits with status 1; later calls (during that shut-down) return.
  virtual void FatalText(const char *text);
  // Shows one line of text on screen for duration milliseconds in the display slot handle
  // (-1 for a new slot, which the frame then stores there). The server has no screen: the
  // default does nothing.
  virtual void ShowText(int32_t &handle, int32_t duration, const char *text);
  // Whether work that belongs to the given thread may be done now; true for every thread.
  virtual bool FrameFlag15(uint64_t threadId);
  // Whether background services may register keep-alive callbacks; true.
  virtual bool FrameFlag16();
  // Whether the file server may handle the given item now; true.
  virtual bool FileServerQueryItem(void *item);
  // A text a server sent to this program as a network command. The server prints none: the
  // default does nothing.
  virtual void ShowRemoteText(const char *text);
  // The application's own text; empty.
  virtual RefString GetAppText();
  // The engine's two frame queries; 0 without an engine.
  virtual int32_t EngineQueryFirst();
  virtual int32_t EngineQuerySecond();
};

// The installed application-frame object; never null.
extern AppFrameFunctions *GAppFrameFunctions;

// Installs an application-frame object; null restores the default one. Returns the
// object that was installed before.
AppFrameFunctions *SetAppFrameFunctions(AppFrameFunctions *functions);

// Registers the program's shut-down, run by the fatal handler before it exits.
void SetFatalShutdownHook(void (*hook)());
// Runs the registered shut-down, if any (for an application frame's own fatal handler).
void RunFatalShutdownHook();

// One diagnostic line of at most 510 characters; returns.
void LogLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
// One report line of at most 1022 characters; returns.
void ReportLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A warning of level 2 and at most 1022 characters (AppFrameFunctions::WarningText); returns.
void WarningMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A warning of at most 1022 characters: level 3 or below goes to
// AppFrameFunctions::WarningText, a higher level is a fatal error.
void WarningMessageLevel(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Shows text on screen for duration milliseconds, split into lines: at each line break when
// the line is at most 80 characters long, else at the last blank within the first 80
// characters, else after 80 characters. Each line goes to AppFrameFunctions::ShowText with
// the next of the count handles; the last handle takes whatever text is left.
void ShowTextLines(int32_t duration, const char *text, int32_t *handles, int32_t count);
// Shows a formatted text of at most 510 characters on screen for duration milliseconds in
// the one slot of on-screen messages (AppFrameFunctions::ShowText with its handle).
void ShowMessageFormatted(int32_t duration, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Shows a formatted text of at most 510 characters on screen for duration milliseconds in
// the display slot *handle (-1 for a new slot, which is then stored there; a null handle
// shows the text in a new slot that nobody keeps). The tag is not passed on: the frame's
// ShowText keeps one text per slot, and every caller of this program uses tag 0.
void ShowTextLine(int32_t *handle, int32_t tag, int32_t duration, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
// A text of at most 510 characters that a server sent as a network command, handed to
// AppFrameFunctions::ShowRemoteText. Text from the network is passed as an argument of a
// literal format ("%s"), never as the format.
void ShowRemoteText(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Set at the end of the start-up, cleared by the shut-down; frames are skipped while clear,
// and a content loader that meets a broken file stops the program only while it is clear
// (during the start-up), else reports the file and goes on.
void SetFrameReady(bool ready);
bool IsFrameReady();
// A fatal error of at most 254 characters: ends the program (see AppFrameFunctions::FatalText).
void FatalErrorMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
