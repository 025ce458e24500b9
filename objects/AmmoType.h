// AmmoType: the type of a shot, with the sounds heard where it passes: the sonic cracks of
// a supersonic flight and the fly-by sounds chosen by probability.
// Stand-in: reads nothing of its config class yet; the sounds are set by the caller.
#pragma once

#include "core/AutoArray.h"
#include "objects/EntityType.h"

// Sound parameters each with a probability; one is chosen by a random value.
class SoundParsArray
{
public:
  // One sound and its probability.
  struct Item
  {
    using RelocatableTag = void; // a sound and a number
    SoundPars pars;
    float probability = 0;
  };

  // Appends a sound with its probability.
  void Add(const SoundPars &pars, float probability);
  // Walks the cumulative probabilities to the first that exceeds random, else the last
  // item; the shared empty parameters for an empty array.
  const SoundPars &SelectByProbability(float random) const;
  int32_t Size() const { return _items.Size(); }

private:
  AutoArray<Item> _items;
};

class AmmoType : public EntityType
{
public:
  explicit AmmoType(const char *name) : EntityType(name) {}
  // The type of a CfgAmmo class.
  explicit AmmoType(const ParamEntry &entry) : EntityType(entry) {}

  // "bulletFly", chosen by probability.
  const SoundPars &GetFlyBySound(float random) const override { return _bulletFly.SelectByProbability(random); }
  // "supersonicCrackNear" and "supersonicCrackFar".
  const SoundPars &GetSupersonicCrackNear() const override { return _supersonicCrackNear; }
  const SoundPars &GetSupersonicCrackFar() const override { return _supersonicCrackFar; }

  // Damage values of the type: "hit", "indirectHit", "indirectHitRange" (metres) and
  // "explosive". Stand-in: 0 until the weapon configs load them.
  float _hit = 0, _indirectHit = 0, _indirectHitRange = 0, _explosive = 0;
  SoundPars _supersonicCrackNear; // crack heard close to the flight line
  SoundPars _supersonicCrackFar;  // crack heard far from it
  SoundParsArray _bulletFly;      // fly-by sounds
};
