#include "objects/AmmoType.h"

void SoundParsArray::Add(const SoundPars &pars, float probability)
{
  Item &item = _items.Append();
  item.pars = pars;
  item.probability = probability;
}

const SoundPars &SoundParsArray::SelectByProbability(float random) const
{
  if (_items.Size() == 0)
    return EmptySoundPars();
  float sum = 0;
  for (int32_t i = 0; i < _items.Size() - 1; i++)
  {
    sum += _items[i].probability;
    if (random < sum)
      return _items[i].pars;
  }
  return _items[_items.Size() - 1].pars;
}
