// The network component: what the server and the client component share. It sends every
// message through one path (delivered in process, queued, or encoded alone or aggregated and
// handed to the transport), decodes received buffers by the message formats, copies
// messages and keeps the per-peer send queues, traffic counts and the players' identities.
// Stand-in: there are no objects; the transport is whatever SendRawData of a derived class
// does (the base refuses every send).
#pragma once

#include "core/AutoArray.h"
#include "network/formats/MessageBuffer.h"
#include "network/formats/NetworkMessageFormat.h"
#include "files/DataSignature.h"
#include "network/NetworkStates.h"
#include "network/formats/PlayerIdentity.h"
#include "network/formats/PlayerRole.h"
#include "network/server/NetworkObjectInfo.h"

#include <cstdint>

class NetworkManager;
class NetworkObject;
class TransferFileMessage;

// Send flags.
constexpr int32_t SendGuaranteed = 1;      // resent until acknowledged
constexpr int32_t SendUrgent = 2;          // a guaranteed message leaves at once
constexpr int32_t SendAlone = 4;           // not inside an aggregate
constexpr int32_t SendTrackCompletion = 8; // the transport records its completion

// Player ids: the server itself and the host's in-process player.
constexpr int32_t PlayerServerId = 1;
constexpr int32_t PlayerLocalClientId = 2;

// The current network time in milliseconds (the send path stamps messages with it).
int32_t GetGlobalNetworkTime();
void SetGlobalNetworkTime(int32_t time);

// Prepared messages waiting to be sent: type and data object. As a message it is the
// aggregate (type 3); its own transfer moves nothing.
class NetworkMessageQueue : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTMessages; }
  int32_t TransferMsg(NetworkMessageContext &) override { return 0; }

  struct Entry
  {
    using RelocatableTag = void;
    int32_t type = 0;
    Ref<NetworkMessage> message;
    NetworkUpdateLink link; // the object update slot the message fills (the server's), else unset
  };

  void Add(int32_t type, NetworkMessage *message);
  int32_t Size() const { return _entries.Size(); }
  const Entry &operator[](int32_t index) const { return _entries[index]; }
  Entry &At(int32_t index) { return _entries[index]; }
  // Removes the first count entries.
  void RemoveFront(int32_t count)
  {
    if (count >= _entries.Size())
      _entries.Resize(0);
    else if (count > 0)
      _entries.Delete(0, count);
  }
  void Clear() { _entries.Resize(0); }

private:
  AutoArray<Entry> _entries;
};

class NetworkComponent
{
public:
  // The manager that owns the component (none in tests that run a component alone).
  explicit NetworkComponent(NetworkManager *manager = nullptr) : _manager(manager) {}
  NetworkComponent(const NetworkComponent &) = delete;
  NetworkComponent &operator=(const NetworkComponent &) = delete;
  virtual ~NetworkComponent() = default;

  // --- Formats ---
  // The format of a message type: the registry's for 0 to 241; none above or below.
  virtual NetworkMessageFormatBase *GetFormat(int32_t type);
  // Fills the bound members of message with the defaults of the own format of type before
  // it is decoded (the client); the base does nothing.
  virtual void PresetDefaults(NetworkMessage &message, int32_t type);

  // --- Encoding ---
  // Writes the items of message (null: every item its default) by format.
  void EncodeItems(MessageBuffer &buffer, NetworkMessage *message, const NetworkMessageFormatBase &format, int32_t depth = 0);
  // Writes one value of item (its storage, or null for an unbound embedded object).
  void EncodeValue(MessageBuffer &buffer, NetworkMessage *message, const void *value, const NetworkFormatItem &item,
                   int32_t depth);
  // The bytes the message of type encodes to (type, time and items); 0 without a format.
  int32_t CalculateMessageSize(NetworkMessage *message, int32_t type);
  int32_t CalculateItemsSize(NetworkMessage *message, const NetworkMessageFormatBase &format, int32_t depth = 0);
  int32_t CalculateValueSize(const void *value, const NetworkFormatItem &item, int32_t depth);

  // --- Sending ---
  // Sends a message object: a data object of the object's type (for message class -1) is
  // created, stamped with the network time and filled by the object's transfer (message
  // class 0), then handed to SendMessageData. -1 without an object or when the transfer
  // answers anything but 0 (nothing is sent); otherwise what SendMessageData answers.
  virtual int32_t SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags);
  // 1: queued non-guaranteed; 0: delivered in process, queued guaranteed or sent at once;
  // -1: no format or the send failed.
  int32_t SendMessageData(int32_t to, NetworkMessage *message, int32_t type, int32_t flags);
  // Encodes one message and sends it; the transport's message id or -1.
  int32_t EncodeAndSend(int32_t to, NetworkMessage *message, int32_t type, int32_t flags);
  // Sends the queue's entries start to end - 1 as one aggregate (one entry: plain, alone).
  int32_t SendAggregate(int32_t to, const NetworkMessageQueue &queue, int32_t start, int32_t end, int32_t flags);
  // Hands encoded bytes to the transport and logs a refusal; the message id or -1.
  int32_t SendAndReport(int32_t to, const MessageBuffer &buffer, int32_t flags);
  // The transport's send; true when taken, with its message id.
  virtual bool SendRawData(int32_t to, const uint8_t *data, int32_t size, int32_t &messageId, int32_t flags);
  // Sends the queues of player to: runs of messages below the limit of their queue go as
  // aggregates, larger ones alone.
  void SendQueues(int32_t to);
  // The size above which a message goes guaranteed: the transport's largest payload
  // ("maxPacketSize" less its headers).
  void SetGuaranteedThreshold(int32_t bytes) { _guaranteedThreshold = bytes; }
  int32_t GetGuaranteedThreshold() const { return _guaranteedThreshold; }
  // The queues the send path fills (per destination).
  NetworkMessageQueue &GuaranteedQueue(int32_t to) { return Peer(to)._guaranteed; }
  NetworkMessageQueue &NonGuaranteedQueue(int32_t to) { return Peer(to)._nonGuaranteed; }

  // --- Receiving ---
  // Decodes a payload received from player from (one message, or an aggregate of type 3
  // whose messages all take the payload's time) and hands each decoded message to
  // OnMessage, in order. The payload counts as one received message of its size in the
  // sender's traffic record and in CountReceived. A type without a format or data class
  // ends the payload (what was handed on stays handed on); a message whose items cannot be
  // decoded is dropped and an aggregate goes on with the next one where the reader stands;
  // an aggregate ends where the payload ends, whatever its count says; bytes after the last
  // message are ignored. Nothing is reported for any of these.
  void DecodeReceivedMessages(int32_t from, MessageBuffer &payload);
  // The same for size bytes at data (valid only during the call).
  void DecodeReceivedMessages(int32_t from, const uint8_t *data, int32_t size)
  {
    MessageBuffer payload(data, size);
    DecodeReceivedMessages(from, payload);
  }
  // Reads the items of message by format; false when the message cannot be used.
  bool DecodeItems(NetworkMessage *message, MessageBuffer &buffer, const NetworkMessageFormatBase &format, int32_t type,
                   int32_t depth = 0);
  // Reads one value of item into destination (a member or a temporary of its data type).
  bool DecodeValue(MessageBuffer &buffer, NetworkMessage *message, void *destination, const NetworkFormatItem &item,
                   int32_t depth);
  // Fills a message object (its members empty) from received data of messageClass; the
  // transfer's answer.
  int32_t ReceiveMsg(NetworkSimpleObject &object, NetworkMessage &message, int32_t messageClass = NMCUpdateGeneric);
  // A decoded message (sender, data object, type); the base drops it.
  virtual void OnMessage(int32_t from, NetworkMessage *message, int32_t type);
  // Hands the messages of the local queue (from the in-process peer) to OnMessage in
  // order, including those that handlers queue meanwhile, then releases them. Messages
  // queued by handlers are delivered for at most MaxLocalDeliveryRounds rounds per call
  // (a handler that answers itself would loop for ever); the rest waits for the next call,
  // and the first time that happens it is logged. A handler's own call delivers nothing:
  // the running delivery reaches what it queued.
  void DeliverLocalMessages();
  // Rounds of local delivery per call: the queue as it was, then what each round queued.
  static constexpr int32_t MaxLocalDeliveryRounds = 16;
  // Messages waiting in the local queue.
  int32_t GetLocalQueueSize() const { return _localQueue.Size(); }

  // Makes target (a fresh data object of the type) an independent copy of source.
  void CopyMessage(NetworkMessage &target, const NetworkMessage &source, const NetworkMessageFormatBase &format,
                   int32_t depth = 0);

  // --- Objects ---
  // The networked object registered under id; the base knows none.
  virtual NetworkObject *GetObject(const NetworkId &id);

  // --- Peers ---
  // Whether player is the in-process player of this program.
  virtual bool IsLocalPlayer(int32_t player) const;
  // The name of player for log lines; null when unknown.
  virtual const char *FindIdentityName(int32_t player) const;
  // The server and client components of this process that local delivery reaches.
  static void SetInProcessComponents(NetworkComponent *server, NetworkComponent *client);

  // Traffic counts of one peer.
  struct PeerStats
  {
    int32_t sentMessages = 0, sentBytes = 0, receivedMessages = 0, receivedBytes = 0;
  };
  // Counts one message of size bytes sent to, or received from, peer.
  void AddSentTraffic(int32_t peer, int32_t size);
  void AddReceivedTraffic(int32_t peer, int32_t size);
  PeerStats GetStats(int32_t peer) { return Peer(peer)._stats; }

  // --- Component identity ---
  // The owning manager, or null.
  NetworkManager *GetManager() const { return _manager; }
  // "Server" or "Client" in log lines.
  virtual const char *GetDebugName() const { return "Component"; }
  // Counts a received payload into the component's own statistics (the server's); the base
  // keeps none.
  virtual void CountReceived(int32_t bytes) { (void)bytes; }

  // Adds an amount to the running total of the status report; only the server keeps one.
  virtual void AddToReportTotal(int32_t amount) { (void)amount; }
  // Draws the component's diagnostics each frame; only the server has any.
  virtual void OnDraw() {}
  // Sends a message object to player 1, the server, with flags (SendMsg's answer); the
  // guaranteed form uses the flags SendGuaranteed.
  int32_t SendToServer(NetworkSimpleObject *object, int32_t flags) { return SendMsg(1, object, flags); }
  int32_t SendToServerGuaranteed(NetworkSimpleObject *object) { return SendToServer(object, SendGuaranteed); }
  // Milliseconds since the component saw the server state become "PLAYING": the current
  // tick less the tick stored then (MarkPlayingStart).
  int32_t GetNetworkTime() const;
  void MarkPlayingStart(uint32_t tick) { _playingStartTick = tick; }
  // The 32-bit time the manager stores in the component.
  int32_t GetStoredTime() const { return _storedTime; }
  void SetStoredTime(int32_t time) { _storedTime = time; }

  // --- Player identities ---
  // The identities of the session's players, in the order they were accepted (the server
  // fills them as it accepts players).
  AutoArray<PlayerIdentity> &GetIdentities() { return _identities; }
  const AutoArray<PlayerIdentity> &GetIdentities() const { return _identities; }
  // The identity whose transport id is player, or null.
  PlayerIdentity *FindIdentity(int32_t player);
  const PlayerIdentity *FindIdentity(int32_t player) const
  {
    return const_cast<NetworkComponent *>(this)->FindIdentity(player);
  }

  // The squads of the accepted players, one per squad page address.
  AutoArray<Ref<SquadIdentity>> &GetSquads() { return _squads; }
  // The squad whose id (page address) equals id exactly, or null.
  SquadIdentity *FindSquad(const RefString &id) const;

  // --- Data signatures ---
  // The accepted public keys, one entry per key file read (a key that failed to load keeps
  // an entry without data); the level of the signature checks; the data files, beside the
  // signed banks, whose signatures are checked too.
  AutoArray<PublicKey> &GetAcceptedKeys() { return _acceptedKeys; }
  const AutoArray<PublicKey> &GetAcceptedKeys() const { return _acceptedKeys; }
  int32_t GetSignatureCheckLevel() const { return _signatureCheckLevel; }
  void SetSignatureCheckLevel(int32_t level) { _signatureCheckLevel = level; }
  AutoArray<RefString> &GetAdditionalSignedFiles() { return _additionalSignedFiles; }
  const AutoArray<RefString> &GetAdditionalSignedFiles() const { return _additionalSignedFiles; }

  // The message-pool figure of the component's transport; 0 without one.
  virtual int32_t GetMessagePoolFigure() { return 0; }

  // --- Roles ---
  // The roles of the current mission; a role's position is its role index.
  PlayerRoles &GetPlayerRoles() { return _playerRoles; }
  // The first role held by player, or null.
  const PlayerRole *FindPlayerRole(int32_t player) const
  {
    for (const PlayerRole &role : _playerRoles)
      if (role._player == player)
        return &role;
    return nullptr;
  }

  // --- Files (NetworkComponentFiles.cpp) ---
  // Cuts the file source (the open banks first, then the disk) into segments of type 20
  // for path at the receiver; an empty or unreadable file gives none.
  void PrepareFileSegments(AutoArray<TransferFileMessage> &segments, const char *path, const char *source);
  // Sends the file source to player to at once, one guaranteed message per segment.
  void TransferFile(int32_t to, const char *path, const char *source);
  // Why a received segment's figures cannot be used, or null when they can: the file's
  // size is 1 to maxSize bytes, its count of segments fits that size, the index is one of
  // them and the segment holds exactly the bytes of its place (462 from 462 x index, the
  // last one the rest).
  static const char *CheckFileSegment(const TransferFileMessage &segment, int64_t maxSize);
  // Stores one segment received from player from. Its path (a safe transfer name,
  // IsSafeTransferName; a leading "$\" is dropped) is kept under that sender's folder
  // (GetReceivedFilesFolder); "." (only from the server) keeps the file in memory
  // (ReceivedMemoryFile). A file larger than maxSize bytes (below 0: "MaxCustomFileSize"),
  // an unsafe path and a segment that cannot be placed are refused with a log line; a
  // segment that disagrees with the file's earlier ones abandons the file. The segments
  // may come in any order; the file is written once every one has come. 0 while segments
  // are missing, 1 when the file is complete and stored, -1 when it is refused or cannot be
  // written.
  int32_t ReceiveFileSegment(int32_t from, const TransferFileMessage &segment, int64_t maxSize = -1);
  // Stores one segment of a mission bank (type 22) like ReceiveFileSegment (at most
  // MaxMissionFileSize bytes), the current mission's banks unloaded first (unless the
  // segment will be refused) so that the bank can be written; once complete the bank
  // (its stored name without the extension) opens as the current mission of world
  // (OpenCurrentMissionBank). -1 also when world is no plain name or the bank cannot be
  // opened.
  int32_t ReceiveMissionFileSegment(int32_t from, const TransferFileMessage &segment, const char *world);
  // The largest mission bank a component takes, in bytes.
  static constexpr int64_t MaxMissionFileSize = 128 * 1024 * 1024;
  // The folder (program form) under which the files of player from are stored: the base
  // answers "tmp\players\" and the player's escaped name (or number).
  virtual RefString GetReceivedFilesFolder(int32_t from) const;
  // Where a file received from player from under path is stored (program form).
  RefString GetReceivedFilePath(int32_t from, const char *path) const;
  // The bytes received and the size of the files being received: both 0 when none, else
  // the figures of the last one begun.
  void GetFileTransferProgress(int32_t &received, int32_t &total) const;
  // The last file received as "." (one per program).
  static AutoArray<uint8_t> &ReceivedMemoryFile();

protected:
  // Queue a message for a later frame (the send queues of the peer).
  virtual void EnqueueNonGuaranteed(int32_t to, NetworkMessage *message, int32_t type);
  virtual void EnqueueGuaranteed(int32_t to, NetworkMessage *message, int32_t type);

private:
  struct PeerRecord
  {
    using RelocatableTag = void;
    int32_t _id = 0;
    NetworkMessageQueue _guaranteed;
    NetworkMessageQueue _nonGuaranteed;
    PeerStats _stats;
    uint32_t _reportWindow = 0; // tick when the current window of failure reports began
    int32_t _reports = 0;       // failure reports in that window
  };
  struct LocalEntry
  {
    using RelocatableTag = void;
    int32_t from = 0;
    int32_t type = 0;
    Ref<NetworkMessage> message;
  };

  PeerRecord &Peer(int32_t id);
  void SendQueue(int32_t to, NetworkMessageQueue &queue, int32_t limit, int32_t flags);
  void ReportFailedValue(MessageBuffer &buffer, int32_t start, const NetworkFormatItem &item);
  bool DecodeItemsOf(NetworkMessage *message, MessageBuffer &buffer, const NetworkMessageFormatBase &format, int32_t type,
                     int32_t depth);
  bool DecodeObject(MessageBuffer &buffer, NetworkMessage *container, Ref<NetworkMessage> &target, int32_t type,
                    int32_t depth);
  bool DecodeGeneric(MessageBuffer &buffer, NetworkDataValue &value);
  // What became of one received message.
  enum class ReceivedMessage
  {
    Delivered, // decoded and handed to OnMessage
    Dropped,   // its items could not be decoded
    EndPayload // its type has no format or no data class: the payload cannot be read on
  };
  ReceivedMessage DecodeReceivedMessage(int32_t from, MessageBuffer &payload, uint32_t type, int32_t time);

  NetworkManager *_manager = nullptr; // the owner, not owned
  PlayerRoles _playerRoles;           // the mission's roles
  AutoArray<PlayerIdentity> _identities; // the session's players
  AutoArray<Ref<SquadIdentity>> _squads; // the accepted players' squads
  AutoArray<PublicKey> _acceptedKeys;    // public keys whose signatures count
  int32_t _signatureCheckLevel = 0;      // level of the signature checks
  AutoArray<RefString> _additionalSignedFiles; // signed data files beside the banks
  uint32_t _playingStartTick = 0;     // tick when the server state became "PLAYING"
  int32_t _storedTime = 0;            // the time the manager stores here
  AutoArray<PeerRecord> _peers;       // by first use
  AutoArray<LocalEntry> _localQueue;  // messages from the in-process peer
  int32_t _decodingFrom = 0;          // the sender of the buffer being decoded
  int32_t _decodingType = -1;         // the type of the message being decoded
  MessageBuffer _sendBuffer;          // reused by every encoding
  bool _encoding = false;             // _sendBuffer is in use
  int32_t _guaranteedThreshold = 1438; // bytes above which a message goes guaranteed
  bool _loggedMissingObject = false;  // an embedded object was missing once
  bool _deliveringLocal = false;      // DeliverLocalMessages is running
  bool _loggedLocalRounds = false;    // local delivery ran out of rounds once

  // A file being received: its key (sender and path as sent), sizes fixed by its first
  // segment, the segments in and the bytes so far.
  struct IncomingFile
  {
    using RelocatableTag = void;
    int32_t _from = 0;
    RefString _path;
    int32_t _totSize = 0;
    AutoArray<uint8_t> _received; // one flag per segment
    AutoArray<uint8_t> _data;     // _totSize bytes
    int64_t _receivedBytes = 0;
    int32_t _receivedSegments = 0; // flags set in _received
  };
  AutoArray<IncomingFile> _incomingFiles; // in order of their first segment
  int32_t StoreReceivedFile(IncomingFile &file);
  int32_t _objectsLeft = 0;           // embedded objects the current walk may still visit
};
