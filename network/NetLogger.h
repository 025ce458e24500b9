// The transport log "net.log": diagnostic lines of the transport, the start-up and the
// console printer, written while the option "netlog" has switched it on.
// Stand-in: the switch exists; no line is written to the file yet.
#pragma once

#include <atomic>

// Whether the transport log is written ("netlog"); read without a lock by every thread.
extern std::atomic<bool> NetLogEnabled;

// One printf-style line of the transport log; nothing while the log is off.
void NetLogLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
