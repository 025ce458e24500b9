// The user's difficulty choices: the difficulty table rebuilt from the content with the
// choices stored in a profile (class "Difficulties" and the value "showTitles") laid over it.
#pragma once

class ParamEntry;
struct DifficultyTable;

// Rebuilds table from CfgDifficulties, then reads, for each level that profile's class
// Difficulties names, the flags the user may change and the four skill values, and
// "showTitles". Missing classes and values keep the content's values; nothing is logged.
void LoadDifficultySettings(DifficultyTable &table, const ParamEntry &profile);
