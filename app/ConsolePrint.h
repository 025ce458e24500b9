// The operator's console lines: time-stamped lines on standard output, copied into the
// network log files; and the plain line printers of server creation and of errors.
#pragma once

#include <cstdarg>

// One console line: "%2d:%02d:%02d " with the local time, the text and a newline on
// standard output (flushed); the same into the network manager's log file when one is
// open; the same, cut to 511 characters, to the transport log.
void ConsolePrint(const char *format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintV(const char *format, va_list args) __attribute__((format(printf, 1, 0)));
// The text (at most 510 characters) and a newline on standard output.
void PrintLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The text and a newline on standard error.
void PrintStderrLine(const char *text);
