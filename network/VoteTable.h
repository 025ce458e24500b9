// The votes the server keeps running: each identified by its subject, a byte string, with the
// choices the players cast, each a byte string too.
// Stand-in: only the lookups; casting, counting and deciding come with the server's votes.
#pragma once

#include "core/AutoArray.h"

#include <cstdint>

// One player's choice in a vote.
struct VoteChoice
{
  using RelocatableTag = void; // a number and an array handle
  int32_t _player = 0;         // dpnid
  AutoArray<uint8_t> _value;   // empty when the player voted without a value

  // Whether the value equals the length bytes at value (lengths first, then bytes).
  bool HasValue(const uint8_t *value, int32_t length) const;
};

// One running vote.
struct Vote
{
  using RelocatableTag = void;    // array handles and numbers
  AutoArray<VoteChoice> _choices; // in the order the players first voted
  AutoArray<uint8_t> _subject;    // the vote's kind as a 32-bit number, then its argument
  float _threshold = 0;           // fraction of the players
  bool _earlyDecision = false;
  int32_t _minPlayers = 0;

  // Whether the subject equals the length bytes at subject.
  bool HasSubject(const uint8_t *subject, int32_t length) const;
};

class VoteTable
{
public:
  // The index of the vote whose subject equals the length bytes at subject, or -1.
  int32_t FindIndex(const uint8_t *subject, int32_t length) const;
  // That vote, or null.
  Vote *Find(const uint8_t *subject, int32_t length);
  // Opens a vote with a copy of the subject (casting comes with the server's votes).
  Vote &Add(const uint8_t *subject, int32_t length);
  int32_t Size() const { return _votes.Size(); }
  // Removes player's choice from every vote; a vote left without choices stays.
  void WithdrawVotes(int32_t player);
  // Ends every vote.
  void Clear() { _votes.Resize(0); }

private:
  AutoArray<Vote> _votes; // in the order they were opened
};
