// The transport log "net.log": diagnostic lines of the transport, the start-up and the
// console printer, written while the option "netlog" has switched it on.
// Stand-in: lines go to an installed line sink only; the file itself is not written yet.
#pragma once

#include <atomic>

// Whether the transport log is written ("netlog"); read without a lock by every thread.
extern std::atomic<bool> NetLogEnabled;

// One printf-style line of the transport log; nothing while the log is off. The line is
// formatted into a bounded buffer and prefixed with the seconds since the first line
// ("%9.3f: "), as the file holds it.
void NetLogLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Receives every finished transport log line (prefix included, no line end); may be
// called from any thread, so it must guard what it keeps.
using NetLogSink = void (*)(const char *line);
// Installs the sink (null removes it); answers the sink installed before.
NetLogSink SetNetLogSink(NetLogSink sink);
