#include "network/VoteTable.h"

#include <cstring>

namespace
{
bool VoteTableSameBytes(const AutoArray<uint8_t> &bytes, const uint8_t *other, int32_t length)
{
  if (bytes.Size() != length)
    return false;
  return length <= 0 || std::memcmp(bytes.Data(), other, size_t(length)) == 0;
}
} // namespace

bool VoteChoice::HasValue(const uint8_t *value, int32_t length) const
{
  return VoteTableSameBytes(_value, value, length);
}

bool Vote::HasSubject(const uint8_t *subject, int32_t length) const
{
  return VoteTableSameBytes(_subject, subject, length);
}

int32_t VoteTable::FindIndex(const uint8_t *subject, int32_t length) const
{
  for (int32_t i = 0; i < _votes.Size(); i++)
    if (_votes[i].HasSubject(subject, length))
      return i;
  return -1;
}

Vote *VoteTable::Find(const uint8_t *subject, int32_t length)
{
  int32_t index = FindIndex(subject, length);
  return index < 0 ? nullptr : &_votes[index];
}

Vote &VoteTable::Add(const uint8_t *subject, int32_t length)
{
  Vote &vote = _votes.Append();
  for (int32_t i = 0; i < length; i++)
    vote._subject.Add(subject[i]);
  return vote;
}

void VoteTable::WithdrawVotes(int32_t player)
{
  for (Vote &vote : _votes)
    for (int32_t i = 0; i < vote._choices.Size(); i++)
      if (vote._choices[i]._player == player)
      {
        vote._choices.Delete(i, 1);
        break;
      }
}
