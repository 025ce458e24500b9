// The base of everything the network replicates: its network identity and the items every
// object message starts with.
// Stand-in: the common format head and the soft-link tracker slot; identities and
// transfers come later.
#pragma once

#include "core/Links.h"
#include "core/SoftLinks.h"
#include "landscape/ObjectId.h"
#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

// Soft links to networked objects remember static map objects by their ObjectId (the
// object layer sets the look-up, NetworkSoftLinkTraits::FindObject).
using NetworkSoftLinkTraits = SoftLinkIdTraits<int32_t, ObjectIdAutoDestroy>;
template <class T> using SoftLink = SoftLinkT<T, NetworkSoftLinkTraits>;
template <class T> using LockedSoftLink = LockedSoftLinkT<T, NetworkSoftLinkTraits>;

// Replicated objects are counted: besides soft links, messages may hold strong references
// (Ref) that keep an object alive while the message lives, and game code holds weak links
// (LLink) to them.
class NetworkObject : public RemoveSoftLinks<NetworkSoftLinkTraits>, public RemoveLLinks
{
public:
  // The object's network identity; creator 0 for an object without one.
  virtual NetworkId GetNetworkId() const = 0;
  // The object's name in log lines (empty for none).
  virtual RefString GetLogName() const { return RefString(); }

  // Adds the head items of every object format ("objectCreator", "objectId",
  // "objectPosition", "guaranteed"), the same for every message class; returns format.
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
};
