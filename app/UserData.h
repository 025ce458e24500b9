// The user and addon data of the start-up: the addon and campaign banks, the addon
// configs merged into the game config, the world name, the player's identity and profile.
// Stand-in: only the bank-release notification is registered; nothing is loaded yet.
#pragma once

// Registers the application's bank-release notification with the bank list (once), then
// loads the addon and campaign banks, the addon configs, the player's identity and the
// user profile.
void LoadUserAndAddonData();
