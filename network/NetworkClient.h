// The client component: decodes with the formats its server sent (types 4 to 241) and the
// fixed ones (0 to 3), rebuilding each from the server's format message and binding it to its
// own data classes by item name.
// Stand-in: no session, players, objects or message handlers yet; received messages other
// than formats go to OnReceived.
#pragma once

#include "network/NetworkComponent.h"

class NetworkClient : public NetworkComponent
{
public:
  NetworkClient() = default;

  // Registry formats for 0 to 3, the server's for 4 to 241 (none until it arrived).
  NetworkMessageFormatBase *GetFormat(int32_t type) override;
  const char *GetDebugName() const override { return "Client"; }
  // Fills the bound members with the defaults of the client's own format of type.
  void PresetDefaults(NetworkMessage &message, int32_t type) override;
  // Format messages rebuild formats; every other message goes to OnReceived.
  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override;
  // A decoded message other than a format; the stand-in drops it.
  virtual void OnReceived(int32_t from, NetworkMessage *message, int32_t type);

  // Rebuilds the format of the message's index from a format message (type 1).
  void ReceiveFormat(const NetworkMessageMsgFormat &message);
  // The number of received format entries (types 4 up to the highest received).
  int32_t GetReceivedFormatCount() const { return _receivedCount; }

private:
  static constexpr int32_t ReceivedSlots = NMTCount - NMTFirstExchanged;
  NetworkMessageFormatBase _received[ReceivedSlots]; // formats of types 4 to 241
  bool _arrived[ReceivedSlots] = {};                  // whether each has arrived
  int32_t _receivedCount = 0;                         // entries in use (highest index - 3)
};
