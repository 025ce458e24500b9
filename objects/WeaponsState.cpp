#include "objects/WeaponsState.h"

#include "network/formats/MessageTransfer.h"

int32_t TransferWeaponsState(const NetworkMessageContext &context, Ref<NetworkMessage> &dataMember,
                             WeaponsState &state)
{
  if (context._sending)
  {
    dataMember = CreateNetworkMessage(NMTUpdateEntityAIWeapons);
    if (!dataMember)
      return -1;
    dataMember->_time = context._message ? context._message->_time : 0;
  }
  auto *data = dynamic_cast<NetworkMessageUpdateEntityAIWeapons *>(dataMember.GetRef());
  if (!data)
    return 0;
  int32_t result = TransferMembers(context, state._currentWeapon, data->_currentWeapon, state._weapons,
                                   data->_weapons, state._magazineSlots, data->_magazineSlots);
  if (!TransferGoesOn(result))
    return result;
  if (context._sending)
  {
    data->_magazines.Resize(state._magazines.Size());
    for (int32_t i = 0; i < state._magazines.Size(); i++)
    {
      result = TransferMagazine(context, state._magazines[i], data->_magazines[i]);
      if (!TransferGoesOn(result))
        return result;
    }
    return 0;
  }
  RefArray<Magazine> magazines;
  magazines.Resize(data->_magazines.Size());
  for (int32_t i = 0; i < data->_magazines.Size(); i++)
  {
    // A magazine the state holds already (same identity) keeps its place.
    auto *nested = dynamic_cast<NetworkMessageMagazine *>(data->_magazines[i].GetRef());
    for (int32_t j = 0; nested && j < state._magazines.Size(); j++)
    {
      Magazine *held = state._magazines[j].GetRef();
      if (held && held->_creator == nested->_creator && held->_id == nested->_id)
        magazines[i] = held;
    }
    result = TransferMagazine(context, magazines[i], data->_magazines[i], true);
    if (!TransferGoesOn(result))
      return result;
  }
  state._magazines = magazines;
  return 0;
}

bool InstallWeaponsStateMessageType()
{
  return InstallMessageType(NMTUpdateEntityAIWeapons, NetworkMessageUpdateEntityAIWeapons::Row());
}
