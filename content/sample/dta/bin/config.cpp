// Core config of the sample mod: the classes that start-up reads before any addon is
// merged. Packed into the core data bank "bin" of the mod's folder "dta".

class CfgWorlds
{
  // The world start-up names before any mission chooses one.
  initWorld = "Flatland";
  // Signs and flags of the sides.
  eastSign = "bin\textures\sign_east";
  westSign = "bin\textures\sign_west";
  guerrilaSign = "bin\textures\sign_guer";
  eastFlag = "bin\textures\flag_east";
  westFlag = "bin\textures\flag_west";
  guerrilaFlag = "bin\textures\flag_guer";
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
    // The water and shore, the rain, the detail texture and the clouds (no models: the
    // server draws nothing).
    midDetailTexture = "bin\textures\half.paa";
    seaTexture = "bin\textures\half.paa";
    seaMaterial = "";
    shoreMaterial = "";
    shoreFoamMaterial = "";
    shoreWetMaterial = "";
    terrainMaterial = "";
    class Rain
    {
      texture = "bin\textures\line.paa";
    };
    class Weather {};
    clouds[] = {"", "", "", ""};
    // Ground clutter and terrain detail distances, metres.
    clutterGrid = 1;
    clutterDist = 50;
    noDetailDist = 500;
    fullDetailDist = 10;
    // A cell with this many trees counts as forest; rocks per rock area of the map.
    minTreesInForestSquare = 10;
    minRocksInRockSquare = 3;
    // Fixed sound sources: none.
    class Sounds
    {
      sounds[] = {};
    };
  };
  // The world of the sample mission: 8 cells of 200 m with a low hill and three objects.
  class Flatland : DefaultWorld
  {
    description = "Flatland";
    // Named places of the map.
    class Names
    {
      class Village
      {
        name = "Village";
        position[] = {1200, 950};
        type = "NameCity";
        radiusA = 300;
        radiusB = 450;
      };
      class Hill
      {
        name = "Hill";
        position[] = {800, 800};
        type = "Hill";
      };
      class Bridge
      {
        name = "Bridge";
        position[] = {1200, 300};
      };
    };
    // The channel's water murmurs on the bridge.
    class Sounds
    {
      sounds[] = {"Channel"};
      class Channel
      {
        simulation = "channel";
        position[] = {1200, 300};
      };
    };
    // The terrain beyond the map's edge: generated heights continuing the edges, drawn with
    // the satellite picture and one grass layer.
    class OutsideTerrain
    {
      enableTerrainSynth = 1;
      satellite = "bin\textures\half.paa";
      class Layers
      {
        class Layer0
        {
          nopx = "bin\textures\half.paa";
          texture = "bin\textures\half.paa";
        };
      };
    };
  };
};

// The vehicle classes every kind test starts from, and the sample entity classes: a private
// base carrying destruction effects, a crate that runs a state machine, and a statue of the
// sample character that plays a destruction animation.
class CfgVehicles
{
  class All { model = ""; simulation = ""; };
  class Static : All {};
  class Building : Static {};
  class AllVehicles : All {};
  class Land : AllVehicles {};
  class Man : Land {};
  class Car : Land {};
  class Tank : Land {};
  class SampleThingBase : Static
  {
    scope = 0;
    simulation = "thing";
    class DestructionEffects
    {
      class Dust { simulation = "particles"; type = "DefaultSmoke"; intensity = 1; interval = 1; lifeTime = 1; };
    };
  };
  class SampleCrate : SampleThingBase
  {
    scope = 2;
    armorStructural = 2;
    placement = "vertical";
    fsm[] = {"SampleIdle"};
  };
  class SampleStatue : SampleThingBase
  {
    scope = 2;
    model = "\sample\units\man";
    class destruction
    {
      animations[] = {{"sample\units\anims\stand.rtm", 0.5, 2}, {"sample\units\anims\walk.rtm", 0.5, 3}};
    };
  };
};

// Plain entities: a smoke cloud and a light point.
class CfgNonAIVehicles
{
  class SampleSmoke { model = ""; simulation = "smoke"; };
  class SampleLight { model = ""; simulation = "lightpoint"; };
};

// Entity state machines.
class CfgFSMs
{
  class SampleIdle
  {
    class States { class Idle { name = "Idle"; }; };
  };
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
  imageCornerElement = "bin\textures\corner";
  // Cursor pictures; names without extension get ".paa".
  class Cursor
  {
    tactical = "bin\textures\cursor";
    attack = "bin\textures\cursor";
    move = "bin\textures\cursor";
    selectOver = "bin\textures\cursor";
    getin = "bin\textures\cursor";
    watch = "bin\textures\cursor";
    iconBoardOut = "bin\textures\cursor";
    unitUnconscious = "bin\textures\cursor";
    iconComplex = "bin\textures\cursor";
    aim = "bin\textures\cursor";
    weapon = "bin\textures\cursor";
    select_target = "bin\textures\cursor";
    lock_target = "bin\textures\cursor";
    gunner_lock = "bin\textures\cursor";
    outArrow = "bin\textures\cursor";
  };
  // Compass faces, named as written.
  class Compass
  {
    texture0 = "bin\textures\compass.paa";
    texture90 = "bin\textures\compass.paa";
    texture180 = "bin\textures\compass.paa";
    texture270 = "bin\textures\compass.paa";
  };
};

// Window pieces of the user interface.
class CfgWrapperUI
{
  class Background
  {
    texture = "bin\textures\window";
  };
  class TitleBar
  {
    texture = "bin\textures\window";
  };
  class GroupBox2
  {
    texture = "bin\textures\window";
  };
};

// Textures every part of the program uses; names as written.
class CfgCoreData
{
  textureHalf = "bin\textures\half.paa";
  textureBlack = "bin\textures\black.paa";
  textureZero = "bin\textures\zero.paa";
  textureDefault = "bin\textures\default.paa";
  textureLine = "bin\textures\line.paa";
  textureLine3D = "bin\textures\line.paa";
  textureTrack = "bin\textures\track.paa";
  textureTrackFour = "bin\textures\track.paa";
  eyeFlare = "bin\textures\flare.paa";
  // One number from 0 to 15 names each flare mask.
  maskTextureFlare = "bin\textures\flare_%02d.paa";
};

// Materials defined in the config, named "#" and the class name.
class CfgMaterials
{
  class SampleWater
  {
    diffuse[] = {0.2, 0.35, 0.5, 0.8};
    specularPower = 60;
    pixelShaderID = "Water";
    vertexShaderID = "Water";
    fogMode = "FogAlpha";
    class Stage0
    {
      texture = "#(argb,8,8,3)color(0.1,0.3,0.5,0.8)";
      uvSource = "tex";
    };
  };
  class SampleGlow
  {
    emmisive[] = {1, 0.8, 0.3, 1};
    mainLight = "None";
    renderFlags[] = {"AddBlend"};
  };
};

// The material of a texture that models name without one; the first listing class wins.
class CfgTextureToMaterial
{
  class SampleGround
  {
    textures[] = {"bin\textures\default.paa"};
    material = "bin\materials\ground.qzmat";
  };
};

// Ground clutter kinds of the surfaces.
class CfgSurfaceCharacters
{
  class SampleGrassCharacter
  {
    probability[] = {0.6, 0.2};
    names[] = {"SampleGrass", "SampleFlower"};
  };
};

// The kinds of named places: how important they are and how the map draws them.
class CfgLocationTypes
{
  class Name
  {
    importance = 1;
    drawStyle = "name";
  };
  class NameCity
  {
    importance = 3;
    drawStyle = "name";
  };
  class Hill
  {
    importance = 1;
    drawStyle = "mount";
  };
  class Mount
  {
    importance = 0;
    drawStyle = "mount";
  };
};

// What the ground of each texture is made of; the first matching surface wins.
class CfgSurfaces
{
  // The surface of the sea.
  class Water
  {
    files = "more_*";
    rough = 0;
    dust = 0;
    soundEnviron = "water";
    impact = "hitWater";
    isWater = 1;
  };
  class SampleGround
  {
    files = "default";
    rough = 0.1;
    dust = 0.3;
    soundEnviron = "grass";
    character = "SampleGrassCharacter";
    impact = "hitGroundSoft";
    isWater = 0;
    soundHit = "soft_ground";
    bulletPenetrability = 300;
    heightMap = "bin\textures\ground_height.paa";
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

// Skeletons models and moves classes name: pairs of bone and parent ("" for a root).
class CfgSkeletons
{
  class SampleMan
  {
    skeletonInherit = "";
    isDiscrete = 0;
    skeletonBones[] = {"pelvis", "", "spine", "pelvis", "head", "spine", "leftLeg", "pelvis", "rightLeg", "pelvis"};
  };
};

// The moves of a small character: three states and their transitions, each playing a
// keyframe file of the sample units addon (crouching in the binarized form).
class CfgMovesSample
{
  skeletonName = "SampleMan";
  collisionVertexPattern[] = {"head", "pelvis"};
  collisionGeomCompPattern[] = {1, 2};
  class ManActions
  {
    stop = "";
    walk = "";
  };
  class Actions
  {
    class NoActions
    {
      turnSpeed = 1;
      upDegree = -1;
      limitFast = 1;
      useFastMove = 0;
      stop = "";
      walk = "";
    };
    class StandActions
    {
      turnSpeed = 4;
      upDegree = 1;
      limitFast = 5;
      useFastMove = 1;
      stop = "Stand";
      walk = "Walk";
    };
  };
  class BlendAnims
  {
    upperBody[] = {"spine", 1, "head", 0.5};
  };
  class Interpolations
  {
    standing[] = {0.1, "Stand", "Walk"};
  };
  transitionsInterpolated[] = {};
  transitionsSimple[] = {"Stand", "Crouch", 1};
  transitionsDisabled[] = {};
  class States
  {
    class Stand
    {
      connectFrom[] = {};
      connectTo[] = {};
      interpolateWith[] = {};
      interpolateTo[] = {};
      interpolateFrom[] = {};
      connectAs = "";
      file = "sample\units\anims\stand";
      looped = 1;
      preload = 0;
      actions = "StandActions";
      speed = 0.5;
      relSpeedMin = 1;
      relSpeedMax = 1;
      soundEnabled = 0;
      soundOverride = "";
      soundEdge[] = {};
      equivalentTo = "";
      interpolationSpeed = 6;
      interpolationRestart = 0;
      walkcycles = 1;
      terminal = 0;
    };
    class Walk: Stand
    {
      interpolateTo[] = {"Crouch", 0.5};
      file = "sample\units\anims\walk";
      preload = 1;
      speed = 1;
      soundEnabled = 1;
      soundEdge[] = {0.25, 0.75};
    };
    class Crouch: Stand
    {
      connectTo[] = {"Stand", 1.5};
      file = "sample\units\anims\crouch.rtm";
      looped = 0;
      actions = "NoActions";
      speed = -2;
    };
  };
};

// Config classes kept in memory and searched quickly from the start.
class PreloadConfig
{
  CfgWorlds = "fastFind";
  CfgDifficulties = "*";
};

// The models of the sample world, as file names without extension.
class SampleWorldModels
{
  bridge = "sample\world\bridge";
  house = "sample\world\house";
  tree = "sample\world\tree";
};

// Textures and models loaded at start-up, named by entries of the config ("@*": a model).
class PreloadTextures
{
  class SampleWorldModels
  {
    bridge = "@*";
    house = "@*";
    tree = "@*";
  };
};
