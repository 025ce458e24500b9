// Core config of the sample mod: the classes that start-up reads before any addon is
// merged. Packed into the core data bank "bin" of the mod's folder "dta".

class CfgWorlds
{
  // The world start-up names before any mission chooses one.
  initWorld = "Flatland";
  // The world the landscape is configured from when no other world is named.
  class DefaultWorld
  {
    description = "Empty world";
    centerPosition[] = {800, 800};
    latitude = 45;
    longitude = 15;
  };
  // The world of the sample mission; its terrain file arrives with the world loader.
  class Flatland : DefaultWorld
  {
    description = "Flatland";
  };
};

class CfgFontFamilies
{
  // A font family without font files: the engine that draws nothing measures no text.
  class SampleFont
  {
    fonts[] = {};
    spaceWidth = 0.5;
    spacing = 0;
  };
};

class CfgInGameUI
{
  // The font of the engine's diagnostic texts.
  class DebugFont
  {
    font = "SampleFont";
    size = 0.02;
  };
};

class CfgAddons
{
  // Addons every mission activates; the sample world is one of them.
  class PreloadAddons
  {
    class Sample
    {
      list[] = {"Sample_World"};
    };
  };
};

class CfgDefaultSettings
{
  // The profile a new player starts with.
  class UserInfo
  {
    blood = 1;
    headBob = 1;
    showTitles = 1;
  };
};

class CfgDifficulties
{
  default = "Easy";
  class Easy
  {
    // Each flag: {value, may the player change it}.
    class Flags
    {
      Armor[] = {1, 0};
      Map[] = {1, 1};
      HUD[] = {1, 1};
    };
    skillFriendly = 1;
    skillEnemy = 0.5;
  };
  class Hard
  {
    class Flags
    {
      Armor[] = {0, 0};
      Map[] = {0, 1};
      HUD[] = {0, 1};
    };
    skillFriendly = 0.8;
    skillEnemy = 1;
  };
};

// Config classes kept in memory and searched quickly from the start.
class PreloadConfig
{
  CfgWorlds = "fastFind";
  CfgDifficulties = "*";
};

// Textures loaded at start-up, named by entries of the config; the sample has no textures yet.
class PreloadTextures
{
};
