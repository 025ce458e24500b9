// What the transport server and client do alike with received and sent messages: the
// chain of parts of a split message, the list of finished sends, the fixed-width text
// fields of control messages and the kit's NAT datagrams arriving on a peer.
#pragma once

#include "core/AutoArray.h"
#include "network/transport/NetMessage.h"
#include "network/transport/NetTranspServer.h"

#include <cstdint>
#include <netinet/in.h>

// The parts of one split message received so far (urgent and normal parts chain apart).
struct MessagePartChain
{
  // A chain longer than this is dropped: a peer may not make the receiver hold more.
  static constexpr uint64_t MaxBytes = 4u << 20;

  AutoArray<Ref<NetMessage>> _parts;
  uint64_t _bytes = 0;

  // What adding a part gave: the joined message once the last part came (null before it, and
  // when the pool has no message that large), with the first part's serial and the bytes
  // joined.
  struct Joined
  {
    Ref<NetMessage> _message;
    uint32_t _firstSerial = 0;
    uint64_t _bytes = 0;
  };

  // Gives every part back to the pool and empties the chain.
  void Drop();
  // Adds part to the chain; the last part (last set) joins the chain into one message as
  // Join does.
  Joined Add(NetMessage *part, bool last, NetChannel *channel);
  // Joins the parts, last among them, into one message with last's header and serial on
  // channel, and empties the chain; null when the pool has no message that large.
  Ref<NetMessage> Join(NetMessage &last, NetChannel *channel);
};

// Reports each finished send (newest first) and gives it back to the pool.
void ReportSendResults(AutoArray<Ref<NetMessage>> &finished, NetSendResultCallback callback, void *context);
// Gives the finished sends back to the pool unreported.
void DiscardSendResults(AutoArray<Ref<NetMessage>> &finished);

// Writes text into a field of size bytes: at most size - 1 characters, zero-filled.
void WriteTextField(uint8_t *field, uint32_t size, const char *text);

// Hands a datagram of the matchmaking kit's NAT negotiation to the kit (under the kit's
// mutex); false when it is not one.
bool OfferNatDatagram(const uint8_t *bytes, uint32_t length, const sockaddr_in &from);
