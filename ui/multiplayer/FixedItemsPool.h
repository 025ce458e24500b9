// The gear pool of a multiplayer briefing: the weapons and magazines that a side may still
// hand out before the mission starts. The server keeps one for as long as it runs and sends
// its two halves to the players in the briefing.
// Stand-in: the pools only hold and empty their lists; filling them from the mission, the
// players' requests and the lists' message items come with the briefing's gear.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "objects/Magazine.h"

#include <cstdint>

// The weapons half: one weapon type name per available weapon, in insertion order; sent
// as message type 163.
class WeaponsPool : public NetworkSimpleObject
{
public:
  static constexpr int32_t MessageType = 163;
  int32_t GetMessageType(int32_t = NMCCreate) const override { return MessageType; }
  // Stand-in: moves nothing yet, the message carries its defaults.
  int32_t TransferMsg(NetworkMessageContext &context) override;
  void Clear() { _weapons.Resize(0); }

  AutoArray<RefString> _weapons;
};

// The magazines half: one magazine object per available magazine; sent as message type 164.
class MagazinesPool : public NetworkSimpleObject
{
public:
  static constexpr int32_t MessageType = 164;
  int32_t GetMessageType(int32_t = NMCCreate) const override { return MessageType; }
  // Stand-in: moves nothing yet, the message carries its defaults.
  int32_t TransferMsg(NetworkMessageContext &context) override;
  void Clear() { _magazines.Resize(0); }

  RefArray<Magazine> _magazines;
};

class FixedItemsPool
{
public:
  WeaponsPool &GetWeaponsPool() { return _weaponsPool; }
  MagazinesPool &GetMagazinesPool() { return _magazinesPool; }
  // Empties both halves.
  void Clear();

private:
  WeaponsPool _weaponsPool;
  MagazinesPool _magazinesPool;
};

// The server's pool, made at program start.
FixedItemsPool &GetFixedItemsPool();
// Empties the server's pool (at application shut-down).
void ClearItemPools();
