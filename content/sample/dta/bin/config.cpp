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
    // The terrain file (in the bank of the addon Sample_World) and its land cell in metres.
    worldName = "sample\world\flatland.wrp";
    LandGrid = 200;
    centerPosition[] = {800, 800};
    latitude = 45;
    longitude = 15;
    skyTexture = "";
    skyTextureR = "";
    // Start weather and date of the world.
    startTime = "8:00";
    startDate = "11/5/85";
    startWeather = 0.3;
    forecastWeather = 0.3;
    startFog = 0;
    forecastFog = 0;
    // The scales of the map grid.
    class Grid
    {
      offsetX = 0;
      offsetY = 1600;
      class Zoom1
      {
        zoomMax = 0.5;
        format = "XY";
        formatX = "Aa";
        formatY = "00";
        stepX = 200;
        stepY = -200;
      };
      class Zoom2
      {
        zoomMax = 1e30;
        format = "XY";
        formatX = "A";
        formatY = "0";
        stepX = 800;
        stepY = -800;
      };
    };
    class Lighting {};
  };
  // The world of the sample mission: 8 cells of 200 m with a low hill and three objects.
  class Flatland : DefaultWorld
  {
    description = "Flatland";
  };
};

// The vehicle classes every kind test starts from.
class CfgVehicles
{
  class All {};
  class Static : All {};
  class Building : Static {};
  class AllVehicles : All {};
  class Land : AllVehicles {};
  class Man : Land {};
  class Car : Land {};
  class Tank : Land {};
};

// How important a kind of target is to the AI, and at which ranges it fights it.
class CfgMarkedTargets
{
  class Vehicles
  {
    type = "AllVehicles";
    importance = 1;
    battleRadius = 300;
    farRadius = 1000;
  };
  class Tanks
  {
    type = "Tank";
    importance = 5;
    battleRadius = 600;
    farRadius = 2000;
    transportSoldiers = 0;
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
