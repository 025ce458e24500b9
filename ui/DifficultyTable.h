// The difficulty levels of the content (CfgDifficulties): per level the twenty on/off flags
// with the marks saying which of them the user may change, and the skill values; with the
// current and chosen level and the show-titles flag of the game's options.
// Stand-in: reads only the flags, the skills and the precisions, not the levels' texts and
// hint switches; the values are not yet kept in the global options record.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

class ParamEntry;

// The number of flags of a level.
constexpr int32_t DifficultyFlagCount = 20;
// The flag names, in their fixed order ("Armor" ... "VonID"); the keys of the content and
// of the profile.
extern const char *const DifficultyFlagNames[DifficultyFlagCount];

// One difficulty level.
struct DifficultyLevel
{
  RefString _name;                               // the level's class name
  bool _flags[DifficultyFlagCount] = {};         // the flag values
  bool _userChangeable[DifficultyFlagCount] = {}; // whether the user may change each flag
  float _skillFriendly = 1.0f;
  float _skillEnemy = 1.0f;
  float _precisionFriendly = 1.0f;
  float _precisionEnemy = 1.0f;

  using RelocatableTag = void; // plain values and one string handle
};

// The table of levels and the choices over it.
struct DifficultyTable
{
  AutoArray<DifficultyLevel> _levels; // in the order of CfgDifficulties
  int32_t _default = 0;               // the level named by "default" (0 when unknown)
  int32_t _chosen = 0;                // the level the user chose
  int32_t _current = 0;               // the level in force (saved as "difficulty")
  bool _showTitles = true;

  // Rebuilds the levels from the class CfgDifficulties of the game config: every class in
  // it is a level; each entry of its class "Flags" is an array {value, user may change}.
  // A missing class gives no levels.
  void LoadLevels();
  // The index of the level named name (ASCII case ignored), or -1.
  int32_t FindLevel(const char *name) const;
};

// The program's difficulty table.
DifficultyTable &GetDifficultyTable();

// The flag number of "NetStats" (the multiplayer statistics table).
constexpr int32_t DifficultyNetStats = 18;
// The value of a flag (0 to 19) in the level in force; false without levels or for another
// number. (A flag that the server forces is not applied yet.)
bool GetDifficultyFlag(int32_t flag);
