// The transport log "net.log": diagnostic lines of the transport, the start-up and the
// console printer, each with the seconds since program start, written while the switch
// is on (the option "netlog"; a file "nolog.txt" switches it off until the options are read).
#pragma once

#include "core/Mutex.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

// Whether the transport log is written; read without a lock by every thread.
extern std::atomic<bool> NetLogEnabled;

// Receives every finished transport log line (prefix included, no line end) instead of the
// file while it is installed (test captures); may be called from any thread, so it must
// guard what it keeps.
using NetLogSink = void (*)(const char *line);
// Installs the sink (null removes it); answers the sink installed before.
NetLogSink SetNetLogSink(NetLogSink sink);

// One log file. The program has one (GetNetLogger); tests make their own with a file name
// and a clock of their choosing.
class NetLogger
{
public:
  // Bytes of one line with its time column and line end; longer text is cut.
  static constexpr int32_t LineSize = 512;
  // Microseconds of a monotonic clock.
  using Clock = int64_t (*)();

  // A logger flushing after every line whose count is a multiple of the smallest 2^k
  // not below flushInterval + 1; its start is now by clock. The switch goes on, or off
  // when "nolog.txt" exists.
  explicit NetLogger(int32_t flushInterval, const char *fileName = "net.log", Clock clock = nullptr);
  // Writes "NetLogger: stop - " and the date when the file is open and the switch on, then
  // switches the log off and closes the file.
  ~NetLogger();
  NetLogger(const NetLogger &) = delete;
  NetLogger &operator=(const NetLogger &) = delete;

  // Writes one line: the time column "%9.3f: ", the text and "\n" (nothing while the
  // switch is off). The first line opens the file.
  void WriteLineV(const char *format, va_list args) __attribute__((format(printf, 2, 0)));
  void WriteLine(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // Opens the file for appending and writes the two header lines, unless it is open.
  void Open();
  // Flushes the file if one is open.
  void Flush();
  // Seconds since the start.
  double GetTime() const;
  // Lines written since the file was opened.
  int32_t GetLineCount() const { return _lineCount; }
  // The flush mask (2^k - 1).
  int32_t GetFlushMask() const { return _flushMask; }

private:
  Mutex _mutex;            // guards the file and the line count; recursive
  FILE *_file = nullptr;   // open log file, none before the first line
  char *_buffer = nullptr; // the file's buffer (malloc), kept until the file is closed
  char _fileName[256];     // where the log goes
  int32_t _lineCount = 0;  // lines since the file was opened
  int32_t _flushMask = 0;  // the file is flushed when (_lineCount & _flushMask) == 0
  Clock _clock;            // monotonic microseconds
  int64_t _start = 0;      // the clock at construction, microseconds
};

// The program's transport log (constructed ahead of the other static objects).
NetLogger &GetNetLogger();

// One printf-style line of the transport log; returns at once while the log is off. A
// writer with a finished line of text passes it as the argument of "%s".
void NetLogLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Flushes the program's log while it is on.
void NetLogFlush();
// Seconds since program start while the log is on, else 0.
double NetLogTime();
