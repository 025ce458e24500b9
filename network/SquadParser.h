// The squad page reader: SquadParser takes a squad's data and one member's details from
// the page, ParseSquad decides whether the pending player is a verified member, and
// EvaluateSquad attaches the squad to the player or drops it.
#pragma once

#include "files/SAXParser.h"
#include "network/SquadIdentity.h"
#include "network/formats/PlayerIdentity.h"

class PendingIdentity;

class SquadParser : public SAXParser
{
public:
  // Reads into squad and, for the member whose id is identity's, into identity.
  SquadParser(PlayerIdentity &identity, SquadIdentity &squad);

  void OnStartElement(const RefString &name, XMLAttributes &attributes) override;
  void OnEndElement(const RefString &name) override;
  void OnCharacters(const RefString &text) override;

  PlayerIdentity *_identity; // the player being verified; receives the member's details
  SquadIdentity *_squad;     // receives the squad's data
  RefString _element;        // the element whose text is read; empty between elements
  bool _inSquad = false;     // inside "squad"
  bool _inMember = false;    // inside a "member"
  bool _memberFound = false; // a "member" with the player's id was seen
  bool _nickOK = false;      // its "nick" equals the player's name (ASCII case ignored)
};

// Whether the record's page lists its player as a member; a verified new squad with a safe
// nick and picture also gets the picture's address and local path (folders made).
bool ParseSquad(PendingIdentity &record);
// Runs ParseSquad: the identity takes the squad when verified; otherwise the record drops
// the squad and the identity's squad address is cleared.
void EvaluateSquad(PendingIdentity &record);
// The address of a squad picture: the squad id up to its last "/" (else its last "\"),
// then the picture name; the picture name alone when the id has neither.
RefString SquadPictureAddress(const RefString &id, const RefString &picture);
