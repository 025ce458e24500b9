// The process-wide state of the transport: its mutex (which also guards which transport
// server is current), the one pool of peers and channels, the ports the server's peer may
// bind, and the lock and switch around the matchmaking kit.
#pragma once

#include "core/Mutex.h"

#include <cstdint>

class NetPool;

// The process-wide transport mutex (recursive; taken before every other transport lock).
Mutex &GetTransportMutex();
// The pool of peers and channels, made with the UDP factory at first use.
NetPool *GetNetPool();
// Forgets the pool (after its peers were removed).
void ReleaseNetPool();

// The game port and whether the server binds only that port (a process-id file was asked
// for) or the first free of port, port + 12, ..., port + 168.
void SetTransportPorts(int32_t gamePort, bool serverPortOnly);
int32_t GetTransportGamePort();
bool IsServerPortOnly();

// The mutex around every call into the kit's NAT negotiation (always the innermost lock).
void LockNatNegotiation();
void UnlockNatNegotiation();
// Whether query datagrams of the kit reach the kit (off at start).
void SetAnswerKitQueries(bool answer);
bool IsAnsweringKitQueries();
