// The game config: the one root config that holds CfgVehicles, CfgWorlds and every other
// class the program reads, filled from the core config and the addons at start-up.
#pragma once

class ParamFile;

// The game config (never destroyed; empty until the start-up loads it).
ParamFile &GetGameConfig();
// Empties the game config at shut-down.
void ClearGlobalConfigs();
