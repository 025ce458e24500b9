// The base of everything the network replicates: its network identity, the items every
// object message starts with, the update timing of a copy owned elsewhere and the estimate of
// how far the other machines' copies have drifted. Also the table of the message types each
// replicated class sends for each message class.
#pragma once

#include "core/Links.h"
#include "core/SoftLinks.h"
#include "landscape/ObjectId.h"
#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>
#include <typeinfo>

class AITeamMember;

// Soft links to networked objects remember static map objects by their ObjectId (the
// object layer sets the look-up, NetworkSoftLinkTraits::FindObject).
using NetworkSoftLinkTraits = SoftLinkIdTraits<int32_t, ObjectIdAutoDestroy>;
template <class T> using SoftLink = SoftLinkT<T, NetworkSoftLinkTraits>;
template <class T> using LockedSoftLink = LockedSoftLinkT<T, NetworkSoftLinkTraits>;

// The update times of an object that never received a position update: earlier than any
// real game time (milliseconds).
constexpr int32_t NetworkObjectNoUpdateTime = -2147483647;

// Replicated objects are counted: besides soft links, messages may hold strong references
// (Ref) that keep an object alive while the message lives, and game code holds weak links
// (LLink) to them.
class NetworkObject : public RemoveSoftLinks<NetworkSoftLinkTraits>, public RemoveLLinks, public NetworkSimpleObject
{
public:
  // The type the object sends for a message class; -1 where a class names none.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override { return (void)messageClass, -1; }
  // Moves the object's members; the base moves only the object head (TransferMsgBase).
  int32_t TransferMsg(NetworkMessageContext &context) override { return TransferMsgBase(context); }

  // The object's network identity; creator 0 for an object without one.
  virtual NetworkId GetNetworkId() const = 0;
  // The object's name in log lines (empty for none).
  virtual RefString GetLogName() const { return RefString(); }
  // The position the object's messages carry, in metres (the origin where a class states
  // none yet).
  virtual Vector3P GetCurrentPosition() const { return Vector3P(); }
  // Whether this machine owns the object and sends its updates (world objects: always).
  virtual bool IsLocal() const { return true; }
  // The world object id behind the object; none (0) for objects that are no world object.
  virtual int32_t GetObjectId() const { return 0; }
  // The position that reference transfers are measured from: the current position.
  virtual Vector3P GetReferencePosition() const { return GetCurrentPosition(); }
  // Whether the object's player is speaking; the base keeps nothing.
  virtual void SetSpeaking(bool speaking) { (void)speaking; }
  // Keep or release a static object's presence while it is referenced; the base has none.
  virtual void LockPresence() {}
  virtual void UnlockPresence() {}
  // Whether a restored game may find the object again by its id; the base may not.
  virtual bool IsRestorableById() const { return false; }
  // The team-member interface of AI agents and teams; none for the base.
  virtual AITeamMember *AsAITeamMember() { return nullptr; }
  // The byte size of the object's class (classes that add members answer their own).
  virtual size_t SizeOf() const { return sizeof(NetworkObject); }
  // Whether the object is of the class the type descriptor names; the base knows only itself.
  virtual bool IsKindOf(const std::type_info &type) const { return type == typeid(NetworkObject); }
  // Sets the network identity where a class stores one; the base stores none.
  virtual void SetNetworkId(const NetworkId &id) { (void)id; }
  // Sets whether this machine owns the object; the base ignores it.
  virtual void SetLocal(bool local) { (void)local; }
  // Removes the object from the world; the base has nothing to remove.
  virtual void DestroyObject() {}
  // Seconds within which the next position update of a copy is expected.
  virtual float GetUpdateTimeout(const NetworkMessageContext &context) const
  {
    return (void)context, 10.0f;
  }
  // Whether the state here is stale: for an owned object, whether the connection to the
  // server is lost; for a copy, whether the game time passed the next update time (also
  // before the first position update arrived).
  virtual bool NeedsUpdate() const;
  // The error of the receivers' copy judged against the context's message (the last one of
  // its class that went out): its age in seconds times 0.005 for a position update, 0.002
  // for any other class. Classes add their own terms.
  virtual float CalculateError(const NetworkMessageContext &context) const;
  // Whether the soft-link tracker still names this object's link id; logs "Bad link
  // tracker for %s" when not.
  virtual bool CheckLinkTracker() const;

  // The first step of every transfer: sending writes the id halves and the current
  // position into the object head of the message; receiving a position update moves the
  // update times on. Always 0.
  int32_t TransferMsgBase(NetworkMessageContext &context);

  // Game time (ms) of the last received position update, and by when the next is due.
  int32_t GetLastUpdateTime() const { return _lastUpdateTime; }
  int32_t GetNextUpdateTime() const { return _nextUpdateTime; }

  // Adds the head items of every object format ("objectCreator", "objectId",
  // "objectPosition", "guaranteed"), the same for every message class; returns format.
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);

private:
  int32_t _lastUpdateTime = NetworkObjectNoUpdateTime; // ms of game time
  int32_t _nextUpdateTime = NetworkObjectNoUpdateTime; // ms of game time
};

// The message types a replicated class sends, by message class (create, update, position,
// damage). NetworkClassTypeInherit passes the class to the base class; the root answers -1.
constexpr int32_t NetworkClassTypeInherit = -2;
struct NetworkClassTypes
{
  const char *name;     // the replicated class
  const char *base;     // the class it derives from among these, or null
  int32_t types[4];     // for message classes -1, 0, 1, 2
};
// The row of a replicated class, or null.
const NetworkClassTypes *FindNetworkClassTypes(const char *className);
// The type className sends for messageClass (-1 to 2), following the base classes; -1 for
// none, an unknown class or message class.
int32_t GetNetworkClassMessageType(const char *className, int32_t messageClass);
