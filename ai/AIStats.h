// The statistics of a mission and of a campaign, with the layout of the multiplayer
// statistics table and the experience and rank tables.
// Stand-in: nothing is recorded or read yet but the rows of the multiplayer table, which
// whoever scores a multiplayer mission fills.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

// One row of the multiplayer statistics table: a player and its scores.
struct AIStatsMPRow
{
  using RelocatableTag = void; // a string handle and numbers
  int32_t _role = -1;          // the player's role index
  RefString _name;             // the player's name
  int32_t _killsInfantry = 0;
  int32_t _killsSoft = 0;      // soft vehicles
  int32_t _killsArmor = 0;
  int32_t _killsAir = 0;
  int32_t _killsPlayers = 0;
  int32_t _customScore = 0;    // score given by scripts
  int32_t _killsTotal = 0;     // the total score
  int32_t _killed = 0;         // times killed
};

// The mission statistics.
class AIStats
{
public:
  // Forgets every record (the multiplayer table's rows too).
  static void Clear();
  // The rows of the multiplayer statistics table, in table order.
  static AutoArray<AIStatsMPRow> &GetMPTable();
  // Reads the layout of the multiplayer statistics table (CfgInGameUI » "MPTable").
  static void LoadTableLayout();
  // Reads the experience and rank tables (CfgExperience).
  static void LoadExperienceTables();
  // Draws the multiplayer statistics table; stand-in: draws nothing and counts the calls.
  static void DrawMPTable(bool flag);
  // The number of tables drawn.
  static int32_t GetMPTablesDrawn();
};

class AIBrain;

// The statistics of a campaign.
class AIStatsCampaign
{
public:
  // Forgets every record (the player's unit too).
  static void Clear();
  // The brain of the player's unit the campaign records; null for none (a weak link: it
  // reads null once the brain is gone).
  static AIBrain *GetPlayerUnit();
  static void SetPlayerUnit(AIBrain *brain);
};
