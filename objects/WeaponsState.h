// The weapons state of an AI-capable entity or of one of its turrets: the selected weapon
// slot, the weapons by type name, the magazines and the magazine each slot holds; and its
// message (type 167), which travels nested in the weapons update of a vehicle.
// Stand-in: the state is only held and moved; no weapon type, fire mode or muzzle yet.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "objects/Magazine.h"

#include <cstdint>

constexpr int32_t NMTUpdateEntityAIWeapons = 167;

class WeaponsState
{
public:
  int32_t _currentWeapon = 0;        // index of the selected weapon slot
  AutoArray<RefString> _weapons;     // weapon type names in slot order
  RefArray<Magazine> _magazines;     // none where a received magazine named no type
  AutoArray<int32_t> _magazineSlots; // per slot, an index into _magazines (unchecked data)
};

// Type 167: a weapons state.
class NetworkMessageUpdateEntityAIWeapons
    : public NetworkMessageItems<NetworkMessageUpdateEntityAIWeapons, NMTUpdateEntityAIWeapons>
{
public:
  bool _initialUpdate = false; // the message carries the complete state
  int32_t _currentWeapon = 0;
  StringArray _weapons;
  NetworkMessageArray _magazines; // type-110 data, one per magazine
  IntArray _magazineSlots;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageUpdateEntityAIWeapons;
    v("initialUpdate", &C::_initialUpdate, DataBool, CompNone);
    v("currentWeapon", &C::_currentWeapon, DataInteger, CompSigned);
    v("weapons", &C::_weapons, DataStringArray, CompSigned);
    v("magazines", &C::_magazines, DataObjectArray, CompNone, NMTMagazine);
    v("magazineSlots", &C::_magazineSlots, DataIntegerArray, CompSigned);
  }
};

// Moves state through the nested data of type 167 in dataMember. Sending creates the data
// and fills it from the state; receiving applies the data to the state (a magazine whose
// identity the state holds already takes the data, others are made anew). Answers a
// transfer result code.
int32_t TransferWeaponsState(const NetworkMessageContext &context, Ref<NetworkMessage> &dataMember,
                             WeaponsState &state);

// Installs the data class of type 167 into the registry (before it is built).
bool InstallWeaponsStateMessageType();
