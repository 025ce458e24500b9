#include "files/BankHashCheck.h"

#include "files/BankList.h"
#include "files/QFBank.h"
#include "files/QIFStream.h"

#include <algorithm>
#include <cstring>

namespace
{

// The bank at index in the bank list, or null.
QFBank *BankAt(int32_t index)
{
  return index >= 0 && index < GBankList.Size() ? GBankList[index] : nullptr;
}

} // namespace

void BankHashCheck::Start(int32_t bankIndex)
{
  Clear();
  _bankIndex = bankIndex;
  _hash = new sha1wrapper;
  _hash->Reset();
  _active = true;
  QFBank *bank = BankAt(bankIndex);
  if (!bank)
  {
    _aborted = true;
    return;
  }
  _bankPrefix = bank->GetPrefix();
  _bankPath = bank->GetFilePath();
  int64_t dataStart = 0, dataEnd = 0;
  if (!bank->OpenBank() || !bank->GetDataRange(dataStart, dataEnd))
    return; // no ranges: the stored digest cannot match
  QIFStream in;
  in.OpenFile(bank->GetFilePath().Text());
  int64_t fileSize = in.GetDataSize();
  if (fileSize == dataEnd + 1)
    return;
  // The byte after the data says what the digest covers: 0 for everything before it,
  // otherwise the data first and then the table in front of it.
  in.SeekG(dataEnd);
  int mode = in.Get();
  if (mode > 0)
  {
    _ranges.Add(Range{dataStart, dataEnd});
    _ranges.Add(Range{0, dataStart});
  }
  else
    _ranges.Add(Range{0, dataEnd});
}

bool BankHashCheck::Step()
{
  if (_aborted || !_active)
    return true;
  if (!BankIsThere())
  {
    _aborted = true;
    return true;
  }
  QFBank *bank = BankAt(_bankIndex);
  QIFStream in;
  in.OpenFile(bank->GetFilePath().Text());
  int64_t hashed = 0;
  for (;;)
  {
    if (_currentRange < 0 || _currentOffset >= _ranges[_currentRange]._end)
    {
      if (_currentRange + 1 >= _ranges.Size())
        return true;
      _currentRange++;
      _currentOffset = _ranges[_currentRange]._start / BlockSize * BlockSize;
      _requestedEnd = _currentOffset;
    }
    const Range &range = _ranges[_currentRange];
    // Ask for the blocks ahead as well: background requests wait a while before the file
    // server reads them, so blocks asked for one at a time would come one per wait.
    // Each part is asked for once; a block that is not there when its turn comes is asked
    // for again below.
    int64_t aheadEnd = std::min(range._end, _currentOffset + ReadAheadBytes);
    int64_t aheadStart = std::max(_currentOffset, _requestedEnd);
    if (aheadEnd > aheadStart)
    {
      in.PreRead(nullptr, nullptr, ReadPriority, aheadStart, aheadEnd - aheadStart);
      _requestedEnd = aheadEnd;
    }
    while (_currentOffset < range._end)
    {
      if (hashed >= MaxBytesPerStep || !in.PreRead(nullptr, nullptr, ReadPriority, _currentOffset, BlockSize))
        return false; // go on here next frame
      uint8_t block[BlockSize];
      in.SeekG(_currentOffset);
      size_t got = in.Read(block, size_t(BlockSize));
      if (got == 0)
      {
        // The file ends before the range does: the bank cannot match its digest.
        _readFailed = true;
        return true;
      }
      int64_t from = std::max(_currentOffset, range._start);
      int64_t to = std::min(_currentOffset + int64_t(got), range._end);
      if (to > from)
        _hash->Add(block + (from - _currentOffset), size_t(to - from));
      _currentOffset += int64_t(got);
      hashed += int64_t(got);
    }
    return false; // the next call moves to the next range
  }
}

BankCheckResult BankHashCheck::Verify()
{
  if (_aborted || !_active)
    return BankCheckNotChecked;
  uint8_t digest[sha1wrapper::DigestSize];
  _hash->Result(digest);
  if (!BankIsThere())
  {
    _aborted = true;
    return BankCheckNotChecked;
  }
  bool complete = _ranges.Size() == 0 ||
                  (_currentRange == _ranges.Size() - 1 && _currentOffset >= _ranges[_currentRange]._end);
  if (_readFailed || !complete)
    return BankCheckFailed;
  AutoArray<char> stored;
  QFBank *bank = BankAt(_bankIndex);
  if (!bank->GetStoredHash(stored) || stored.Size() != int32_t(sizeof digest))
    return BankCheckFailed;
  return std::memcmp(stored.Data(), digest, sizeof digest) == 0 ? BankCheckPassed : BankCheckFailed;
}

void BankHashCheck::Clear()
{
  _bankIndex = -1;
  _bankPrefix.Free();
  _bankPath.Free();
  _hash.Free();
  _ranges.Clear();
  _currentRange = -1;
  _currentOffset = 0;
  _requestedEnd = 0;
  _active = false;
  _aborted = false;
  _readFailed = false;
}

bool BankHashCheck::BankIsThere() const
{
  QFBank *bank = BankAt(_bankIndex);
  return bank && bank->GetPrefix() == _bankPrefix && bank->GetFilePath() == _bankPath;
}
