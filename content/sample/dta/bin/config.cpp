// Core config of the sample mod: the classes that start-up reads before any addon is
// merged. Packed into the core data bank "bin" of the mod's folder "dta".

class CfgWorlds
{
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
