// The user and addon data of the start-up: the addon and campaign banks (and a bank given
// as the file argument), the addon configs merged into the game config, the world name,
// the player's name and identity, and the user profile with its game settings.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

// The identity the player's unit and network identity are created with.
struct ProfileIdentity
{
  RefString _face{"Default"};
  RefString _glasses{"None"};
  RefString _speaker;     // the first class of CfgVoiceTypes
  float _pitch = 1.0f;
  RefString _voiceMask;   // entry 0 of CfgVoiceMask
  int32_t _playerSide = 1; // WEST
};
// The program's profile identity.
ProfileIdentity &GetProfileIdentity();

// The user's game settings of the profile.
struct UserGameSettings
{
  int32_t _blood = 1;     // 0 hides blood (the default in Korean)
  float _headBob = 1.0f;
};
// The program's game settings.
UserGameSettings &GetUserGameSettings();

// What the start-up found of a file argument that names a bank.
struct ArgumentBank
{
  RefString _name;      // the bank's prefix, or the argument's path without ".pbo" for a mission
  bool _wasOpen = false; // one of the mod-folder walks had opened it already
  bool _isMission = false; // a bank with a "mission.sqm" and no config (opened and closed again)
};
// The program's argument bank.
ArgumentBank &GetArgumentBank();

// Registers the application's bank-release notification with the bank list (once), then
// opens the addon and campaign banks of the mod folders and the file argument's bank,
// loads, registers and merges the addon configs, marks the banks holding addons, sets the
// world name, the player's name, identity and settings, and reads the user profile or
// writes a new one from CfgDefaultSettings >> UserInfo.
void LoadUserAndAddonData();

// Steps of LoadUserAndAddonData, for the start-up and its tests:
// The file argument (fileArgument, may be empty): a ".pbo" that exists is looked up among
// the open banks, else opened; a mission bank is closed again. Collected config folders of
// an opened addon bank join configFolders.
void OpenArgumentBank(const char *fileArgument, AutoArray<RefString> &configFolders);
// The world name, the player's name, identity and settings, and the user profile.
void LoadUserIdentityAndProfile();
