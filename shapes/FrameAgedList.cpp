#include "shapes/FrameAgedList.h"

#include "core/MemoryFreeOnDemand.h"
#include "core/TimeFunctions.h"

FrameAgedList::FrameAgedList() : FrameAgedList(int32_t(GlobalFrameNumber())) {}

FrameAgedList::FrameAgedList(int32_t frame) : _frame(frame)
{
  for (TLinkBidir<FrameStoreTraits::LinkIndex> &head : _heads)
    head.InitHead();
}

FrameAgedList::~FrameAgedList() { UnlinkAll(); }

void FrameAgedList::Add(Item *item, int32_t size)
{
  if (IsListed(item))
    return;
  item->InsertBefore(&_heads[0]);
  item->SetStored(size, _frame);
  for (int32_t k = 0; k < Generations; k++)
  {
    _count[k]++;
    _total[k] += size;
  }
}

void FrameAgedList::Remove(Item *item)
{
  if (!IsListed(item))
    return;
  for (int32_t k = Generation(item->GetFrameStamp()); k < Generations; k++)
  {
    _count[k]--;
    _total[k] -= item->GetStoredSize();
  }
  item->ClearStored();
  item->Unlink();
}

void FrameAgedList::StartFrame()
{
  _heads[1].MoveListBefore(&_heads[2]);
  _heads[0].MoveListBefore(&_heads[1]);
  _count[1] = _count[0];
  _total[1] = _total[0];
  _count[0] = 0;
  _total[0] = 0;
  // Wraps from the largest to the smallest value, like the global counter it follows.
  _frame = int32_t(uint32_t(_frame) + 1);
}

FrameAgedList::Item *FrameAgedList::Oldest() const
{
  for (int32_t k = Generations - 1; k >= 0; k--)
    if (!_heads[k].IsEmptyList())
      return static_cast<Item *>(_heads[k].Next());
  return nullptr;
}

void FrameAgedList::UnlinkAll()
{
  for (TLinkBidir<FrameStoreTraits::LinkIndex> &head : _heads)
    head.ClearList();
}

int32_t FrameAgedList::Generation(int32_t stamp) const
{
  int32_t age = TickDifference(uint32_t(_frame), uint32_t(stamp));
  return age <= 0 ? 0 : age >= Generations - 1 ? Generations - 1 : age;
}
