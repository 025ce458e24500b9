// The world's configuration from its CfgWorlds class and the switch from one landscape to
// another: globe position, map grid, lighting, airports, view distances, and the
// preparation after a mission has started.
#include "world/World.h"

#include "app/engine/Engine.h"
#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/StringFunctions.h"
#include "landscape/Landscape.h"
#include "sound/SoundScene.h"
#include "sound/SoundSystem.h"
#include "script/LowerCaseName.h"
#include "ui/ConfigValueHelpers.h"
#include "core/Progress.h"
#include "world/ReportedValues.h"
#include "world/WorldName.h"

#include <algorithm>
#include <cstring>


namespace
{

// Degrees to radians.
constexpr float DegToRad = 0.017453292f;
// Globe position of a world class without "latitude" or "longitude" (-40 and 15 degrees).
constexpr float DefaultLatitude = -0.6981317f;
constexpr float DefaultLongitude = 0.2617994f;
// Height of the camera above the surface at a world's centre, in metres.
constexpr float CenterCameraHeight = 20.0f;
// The landscape switch counter's value above which a switch flushes the textures fully.
constexpr int32_t FullFlushAfter = 9;
// View-distance limits and the rise of the object view distance above 700 m.
constexpr float MinViewDistance = 200.0f;
constexpr float MaxViewDistance = 15000.0f;

// Keeps the program alive during a long step: the keep-alive hook and a progress refresh.
void KeepAlive()
{
  GlobalAlive();
  RefreshCurrentProgress();
}

// The class of a CfgWorlds entry name, or the null handle.
ParamEntryHandle WorldClass(const char *name)
{
  if (!name || !*name)
    return ParamEntryHandle();
  ParamEntryHandle worlds = GetGameConfig().FindEntry("CfgWorlds");
  if (!worlds || !worlds->IsClass())
    return ParamEntryHandle();
  ParamEntryHandle world = worlds->FindEntry(name);
  return world && world->IsClass() ? world : ParamEntryHandle();
}

// The object view distance of a view distance: equal up to 700 m; above, the smaller of the
// view distance and a value rising linearly from 700 m (at 700 m) to 13000 m (at 28000 m).
float ObjectViewDistanceOf(float viewDistance)
{
  if (viewDistance <= 700.0f)
    return viewDistance;
  if (viewDistance >= 28000.0f)
    return 13000.0f;
  float rising = 700.0f + (viewDistance - 700.0f) * (13000.0f - 700.0f) / (28000.0f - 700.0f);
  return std::min(viewDistance, rising);
}

} // namespace

void World::InitFromConfig(Landscape *landscape)
{
  if (landscape)
    _landscape = landscape;
  ClearAndReset();

  ParamEntryHandle world = WorldClass(GetWorldName());
  if (world)
  {
    InitWeatherAndDateFromConfig(*world);
    KeepAlive();
    _airports.Clear();
    AirportInfo own;
    own._name = world->GetName();
    _airports.Add(own);
    ParamEntryHandle secondary = world->FindEntry("SecondaryAirports");
    if (secondary && secondary->IsClass())
      for (int32_t i = 0; i < secondary->GetEntryCount(); i++)
      {
        ParamEntryHandle airport = secondary->GetEntry(i);
        if (!airport || !airport->IsClass())
          continue;
        AirportInfo info;
        info._name = airport->GetName();
        _airports.Add(info);
      }
    _airports.Realloc(_airports.Size());
  }
  else
    InitDefaultWeatherAndDate();

  RefString sky, skyR;
  if (ParamEntryHandle defaultWorld = WorldClass("DefaultWorld"))
  {
    sky = LowerCaseString(ReportedText(*defaultWorld, "skyTexture"));
    skyR = LowerCaseString(ReportedText(*defaultWorld, "skyTextureR"));
  }
  _scene.Init(_engine, landscape, sky.Text(), skyR.Text());
  KeepAlive();

  if (!_ui)
    SetUI(new InGameUI());
  KeepAlive();
  if (!_compass)
    _compass = new Compass();
  if (!_watch)
    _watch = new Watch();

  GScene = &_scene;
  GLandscape = _landscape;
  _ambLife.Clear();

  if (world)
  {
    if (_landscape)
      _landscape->CreateWorldSoundSources(world->FindEntry("Sounds").GetEntry());
    KeepAlive();
    // A world class without "EnvSounds" gets a manager without sounds (the override still
    // plays), silently: the sample worlds have none.
    ParamEntryHandle envSounds = world->FindEntry("EnvSounds");
    SetEnvSoundManager(envSounds ? new EnvSoundManager(*envSounds) : new EnvSoundManager());
    KeepAlive();
  }

  KeepAlive();
  // The camera is updated once here when the camera update is built.
  if (_landscape)
    _landscape->RebuildObjectRegistration();
  KeepAlive();

  _mapShown = false;
  ShowMap(false);
  _forceMap = false;
  _mapForced = false;
}

void World::SwitchLandscape(const char *name)
{
  name = name ? name : "";
  ClearAndReset();
  if (!_landscape)
  {
    LogLine("No landscape");
    return;
  }
  bool fullFlush = false;
  if (_landscapeSwitches > FullFlushAfter)
  {
    _landscapeSwitches = 0;
    fullFlush = true;
  }
  else
    _landscapeSwitches++;

  // A name that does not fit the world-name buffer would name another world when cut.
  if (std::strlen(name) > size_t(WorldNameLength))
  {
    LogLine("Cannot switch to world %.*s...: the name is longer than %d characters", int(WorldNameLength), name,
            int(WorldNameLength));
    return;
  }

  // An unknown world is the default world: its class and its terrain file go together.
  ParamEntryHandle world = WorldClass(name);
  if (!world)
    world = WorldClass("DefaultWorld");
  RefString file = world ? GetWorldClassFileName(*world) : GetWorldFileName(name);

  if (_landscape->GetWorldName().IsEmpty() || StrICmp(file.Text(), _landscape->GetWorldName().Text()) != 0)
  {
    _landscape->ReleaseObjects();
    _landscape->ClearCaches();
    _landscape->CleanUp();
    if (_engine)
      _engine->FlushTextures(fullFlush, true);
    SetWorldName(name);
    if (world)
      LoadWorldInfo(*world);
    _landscape->LoadWorld(file.Text(), world.GetEntry());
    InitFromConfig(_landscape);

    // The camera stands 20 m above the centre of the world, looking along x.
    float x = _landscape->GetLandGrid() * _landscape->GetLandRange() * 0.5f;
    float z = x;
    ParamEntryHandle center = world ? world->FindEntry("centerPosition") : ParamEntryHandle();
    if (center && center->IsArray() && center->GetSize() >= 2)
    {
      x = (*center)[0].GetFloat();
      z = (*center)[1].GetFloat();
    }
    float y = _landscape->SurfaceYAboveWater(x, z) + CenterCameraHeight;
    _scene.SetCamera(Vector3P(x, y, z), Vector3P(1, 0, 0), Vector3P(0, 1, 0));
    _scene.SetCameraSpeed(Vector3P());
  }
  else
  {
    // The terrain stays; the static objects are kept (they are not read again).
    _landscape->ResetObjects();
    ReloadSameWorld();
    _landscape->ResetObjects();
    // Without a map display the map state is cleared (no map display exists yet).
    _mapShown = false;
    _mapHideDeadline = 0;
    if (_engine)
      _engine->FlushTextures(fullFlush, true);
  }
  ResetViewDistances();
}

void World::LoadWorldInfo(const ParamEntry &worldClass)
{
  ParamEntryHandle latitude = worldClass.FindEntry("latitude");
  _latitude = latitude ? latitude->GetFloat() * DegToRad : DefaultLatitude;
  ParamEntryHandle longitude = worldClass.FindEntry("longitude");
  _longitude = longitude ? longitude->GetFloat() * DegToRad : DefaultLongitude;

  ParamEntryHandle grid = worldClass >> "Grid";
  _gridOffsetX = 0;
  _gridOffsetY = 0;
  _gridInfo.Clear();
  if (grid && grid->IsClass())
  {
    ParamEntryHandle offsetX = grid->FindEntry("offsetX");
    ParamEntryHandle offsetY = grid->FindEntry("offsetY");
    _gridOffsetX = offsetX ? offsetX->GetFloat() : 0;
    _gridOffsetY = offsetY ? offsetY->GetFloat() : 0;
    for (int32_t i = 0; i < grid->GetEntryCount(); i++)
    {
      ParamEntryHandle entry = grid->GetEntry(i);
      if (!entry || !entry->IsClass())
        continue;
      GridInfo info;
      info._zoomMax = ReportedFloat(*entry, "zoomMax");
      info._format = ReportedText(*entry, "format");
      info._formatX = ReportedText(*entry, "formatX");
      info._formatY = ReportedText(*entry, "formatY");
      info._stepX = ReportedFloat(*entry, "stepX");
      info._stepY = ReportedFloat(*entry, "stepY");
      info._invStepX = info._stepX != 0 ? 1.0f / info._stepX : 0;
      info._invStepY = info._stepY != 0 ? 1.0f / info._stepY : 0;
      _gridInfo.Add(info);
    }
  }
  if (_gridInfo.Size() == 0)
  {
    RefString context = grid && grid->IsClass() ? grid->GetContext() : worldClass.GetContext("Grid");
    ReportLine("No grid info given in %s", context.Text());
  }
  std::sort(_gridInfo.Data(), _gridInfo.Data() + _gridInfo.Size(),
            [](const GridInfo &a, const GridInfo &b) { return a._zoomMax < b._zoomMax; });
  _sunMoonLight.Load(worldClass.FindEntry("Lighting").GetEntry());
}

void World::ReloadSameWorld()
{
  ClearAndReset();
  if (_landscape)
  {
    _landscape->ResetDynamicObjects();
    if (ParamEntryHandle world = WorldClass(GetWorldName()))
      _landscape->CreateWorldSoundSources(world->FindEntry("Sounds").GetEntry());
  }
  if (GSoundScene)
    GSoundScene->Reset();
  _ambLife.Clear();
}

void World::OnMissionStarted(bool initSurroundings)
{
  _endDialogEnabled = true;
  SetDisplayFlags(false, false, false);
  GAIFeatures = 3;
  OnTimeJump();
  if (_engine)
    _engine->WorldCleared();
  _frameTimeCorrection = 0;
  if (_ui)
    _ui->Start();
  if (initSurroundings)
    InitSurroundings();
}

void World::InitSurroundings()
{
  _ambLife.Reset(_scene.GetCameraPosition());
  // The preload of the scene around the camera (at most 15 s) comes with its own step.
}

void World::InitAmbientLife(const ParamEntry &cls) { _ambLife.Init(cls); }

void World::SetViewDistance(float distance)
{
  if (!(distance >= MinViewDistance))
    distance = MinViewDistance;
  if (distance > MaxViewDistance)
    distance = MaxViewDistance;
  _viewDistance = distance;
  _objectViewDistance = ObjectViewDistanceOf(distance);
  _shadowDistance = std::min({distance / 6.0f, 0.33f * _objectViewDistance, 100.0f});
}

void World::ResetViewDistances()
{
  _viewDistance = DefaultViewDistance;
  _viewDistanceSecondary = DefaultViewDistance;
  _viewDistanceNear = 600.0f;
  _shadowDistance = 250.0f;
  if (_landscape)
    _landscape->UpdateLighting();
  SetViewDistance(DefaultViewDistance);
}
