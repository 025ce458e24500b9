// SquadMessage and SquadIdentity: a squad as its squad page describes it (tag, name,
// contacts, picture, title), travelling as the Squad message (type 9). The server keeps one
// shared SquadIdentity per squad page address among its accepted players.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "network/formats/NetworkMessage.h"

#include <cstdint>

class SquadMessage : public NetworkSimpleObject
{
public:
  // Type 9 for every message class.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  // Moves id, nick, name, email, web, picture and title; -1 when the data is of another
  // class, else 0.
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _id;      // the squad page's address, exactly as its first player sent it
  RefString _nick;    // short name shown in brackets after a member's name
  RefString _name;    // full name
  RefString _email;   // contact address
  RefString _web;     // web site
  RefString _picture; // picture file name, relative to the squad page's folder
  RefString _title;   // title line
};

// A squad shared by Ref between the server's squads list and its members' identities.
class SquadIdentity : public RefCount, public SquadMessage
{
};

// Whether a squad nick or picture name from a squad page may form one component of a
// path: not empty, no "\", "/" or ":", no "..", no control byte.
bool IsSafeSquadName(const char *name);
