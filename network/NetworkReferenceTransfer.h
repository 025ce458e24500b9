// The transfer of object references: a link member travels as its target's NetworkId and
// comes back as a link to what the receiving component resolves, checked against the
// link's class; a strong reference comes back as whatever the component resolves.
#pragma once

#include "core/AppFrameFunctions.h"
#include "network/NetworkComponent.h"
#include "network/NetworkObject.h"

#include <type_traits>

namespace NetworkReferenceTransfer
{

// The id an object travels as: (0, 0) for none; an object without network identity keeps
// its pair (creator 0) and is logged.
inline NetworkId IdOfObject(const NetworkObject *object)
{
  if (!object)
    return NetworkId{0, 0};
  NetworkId id = object->GetNetworkId();
  if (id.creator == 0)
    LogLine("Ref to nonnetwork object %s", object->GetLogName().Text());
  return id;
}

// The id a link's target travels as (IdOfObject).
inline NetworkId IdOf(RemoveSoftLinks<NetworkSoftLinkTraits> *target)
{
  return IdOfObject(dynamic_cast<NetworkObject *>(target));
}

// The object of class T that the component resolves id to; none for creator 0, an unknown
// id or an object of another class.
template <class T> T *Resolve(const NetworkMessageContext &context, const NetworkId &id)
{
  if (id.creator == 0 || !context._component)
    return nullptr;
  return dynamic_cast<T *>(context._component->GetObject(id));
}

template <class T> struct LinkKind;
template <class T> struct LinkKind<SoftLink<T>>
{
  using Target = T;
  static void Receive(SoftLink<T> &link, T *object) { link = object; }
};
template <class T> struct LinkKind<LockedSoftLink<T>>
{
  using Target = T;
  // Through a temporary locked link: the old target unlocks, the new one is made present.
  static void Receive(LockedSoftLink<T> &link, T *object)
  {
    LockedSoftLink<T> temporary(object);
    link = temporary;
  }
};

} // namespace NetworkReferenceTransfer

template <class Link> int32_t NetworkMessageContext::TransferRef(NetworkId &id, Link &link) const
{
  using Kind = NetworkReferenceTransfer::LinkKind<Link>;
  if (_sending)
    id = NetworkReferenceTransfer::IdOf(link.GetTracker()->GetObject());
  else
    Kind::Receive(link, NetworkReferenceTransfer::Resolve<typename Kind::Target>(*this, id));
  return 0;
}

template <class LinkArray> int32_t NetworkMessageContext::TransferRefArray(NetworkIdArray &ids, LinkArray &links) const
{
  if (_sending)
  {
    ids.Resize(links.Size());
    for (int32_t i = 0; i < links.Size(); i++)
      ids[i] = NetworkReferenceTransfer::IdOf(links[i].GetTracker()->GetObject());
    return 0;
  }
  links.Resize(ids.Size());
  for (int32_t i = 0; i < ids.Size(); i++)
    TransferRef(ids[i], links[i]);
  return 0;
}

template <class ObjectArray>
int32_t NetworkMessageContext::TransferObjectRefArray(NetworkIdArray &ids, ObjectArray &objects) const
{
  if (_sending)
  {
    ids.Resize(objects.Size());
    for (int32_t i = 0; i < objects.Size(); i++)
      ids[i] = NetworkReferenceTransfer::IdOfObject(objects[i].GetRef());
    return 0;
  }
  objects.Resize(ids.Size());
  for (int32_t i = 0; i < ids.Size(); i++)
  {
    const NetworkId &id = ids[i];
    objects[i] = id.creator == 0 || !_component ? nullptr : _component->GetObject(id);
  }
  return 0;
}
