// The statistics of a mission and of a campaign, with the layout of the multiplayer
// statistics table and the experience and rank tables.
// Stand-in: nothing is recorded or read yet.
#pragma once

#include <cstdint>

// The mission statistics.
class AIStats
{
public:
  // Forgets every record.
  static void Clear();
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
