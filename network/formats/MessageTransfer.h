// The steps with which a message object moves its members into a message data object
// (context sending) or out of it, and the rule that joins them: a step answering 0 or 1
// lets the transfer go on, any other answer ends it with that answer.
#pragma once

#include "core/SoftLinks.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/NetworkMessage.h"

#include <cstdint>
#include <type_traits>

// Whether a step's answer lets the transfer go on with its next step.
constexpr bool TransferGoesOn(int32_t result) { return result == 0 || result == 1; }

// A plain value, vector, matrix, string or array of values: the target becomes a copy of
// the source (strings and the texts in arrays are shared).
template <class T> int32_t TransferValue(const NetworkMessageContext &context, T &member, T &dataMember)
{
  if (context._sending)
    dataMember = member;
  else
    member = dataMember;
  return 0;
}

// The data object of the context as the data class D; none when it is of another class
// (a type whose row was not installed), which the transfer answers with -1.
template <class D> D *TransferData(const NetworkMessageContext &context)
{
  return dynamic_cast<D *>(context._message);
}

// A context for the transfer of a nested object: the outer one with message replaced.
inline NetworkMessageContext NestedTransferContext(const NetworkMessageContext &context, NetworkMessage *message)
{
  NetworkMessageContext nested = context;
  nested._message = message;
  return nested;
}

// An embedded message object. Sending: a data object of the embedded object's type is
// created into dataMember (the previous one released) and filled by the object. Receiving:
// the object takes its members out of the nested data; without nested data it is left as
// it is and the step succeeds.
inline int32_t TransferEmbedded(const NetworkMessageContext &context, NetworkSimpleObject &embedded,
                                Ref<NetworkMessage> &dataMember)
{
  if (context._sending)
  {
    dataMember = CreateNetworkMessage(embedded.GetMessageType(context._messageClass));
    if (!dataMember)
      return -1;
    dataMember->_time = context._message ? context._message->_time : 0;
  }
  else if (!dataMember)
    return 0;
  NetworkMessageContext nested = NestedTransferContext(context, dataMember.GetRef());
  return embedded.TransferMsg(nested);
}

// An array of embedded message objects (a container with Size, Resize and operator[] whose
// elements are message objects). Sending: the data array gets the member's length, each
// place a new data object filled by its element. Receiving: the member array gets the data
// array's length (new elements empty, surplus ones destroyed) and each element takes its
// members out of the nested data at its place; an element absent from the data is emptied.
// The first element whose transfer answers neither 0 nor 1 ends the step with that answer.
template <class Container>
int32_t TransferEmbeddedArray(const NetworkMessageContext &context, Container &members, NetworkMessageArray &dataMember)
{
  if (context._sending)
  {
    dataMember.Resize(members.Size());
    for (int32_t i = 0; i < members.Size(); i++)
    {
      int32_t result = TransferEmbedded(context, members[i], dataMember[i]);
      if (!TransferGoesOn(result))
        return result;
    }
    return 0;
  }
  using Element = std::remove_reference_t<decltype(members[0])>;
  members.Resize(dataMember.Size());
  for (int32_t i = 0; i < dataMember.Size(); i++)
  {
    // An element the message leaves out is empty, not what the array held before.
    if (!dataMember[i])
    {
      members[i] = Element();
      continue;
    }
    int32_t result = TransferEmbedded(context, members[i], dataMember[i]);
    if (!TransferGoesOn(result))
      return result;
  }
  return 0;
}

// One member of a message object and its data member: links and arrays of links through
// the context's reference transfer, radio sentences through the context's sentence copy,
// embedded message objects as nested messages, every other member copied.
template <class T> int32_t TransferMember(const NetworkMessageContext &context, T &member, T &dataMember)
{
  return TransferValue(context, member, dataMember);
}
inline int32_t TransferMember(const NetworkMessageContext &context, WeightedStringArray &sentence,
                              WeightedStringArray &item)
{
  return context.TransferSentence(sentence, item);
}
template <class T, class Traits>
int32_t TransferMember(const NetworkMessageContext &context, SoftLinkT<T, Traits> &link, NetworkId &id)
{
  return context.TransferRef(id, link);
}
template <class T, class Traits>
int32_t TransferMember(const NetworkMessageContext &context, LockedSoftLinkT<T, Traits> &link, NetworkId &id)
{
  return context.TransferRef(id, link);
}
template <class T, class Traits>
int32_t TransferMember(const NetworkMessageContext &context, AutoArray<SoftLinkT<T, Traits>> &links, NetworkIdArray &ids)
{
  return context.TransferRefArray(ids, links);
}
template <class T>
  requires std::is_base_of_v<NetworkSimpleObject, T>
int32_t TransferMember(const NetworkMessageContext &context, T &embedded, Ref<NetworkMessage> &dataMember)
{
  return TransferEmbedded(context, embedded, dataMember);
}

// The members of a message object in member order, each followed by its data member; the
// first step answering neither 0 nor 1 ends the transfer with that answer.
inline int32_t TransferMembers(const NetworkMessageContext &) { return 0; }
template <class Member, class DataMember, class... Rest>
int32_t TransferMembers(const NetworkMessageContext &context, Member &member, DataMember &dataMember, Rest &...rest)
{
  int32_t result = TransferMember(context, member, dataMember);
  if (!TransferGoesOn(result))
    return result;
  return TransferMembers(context, rest...);
}
