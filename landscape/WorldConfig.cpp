// The world configuration: the reset of the landscape to an empty world and the settings of
// the world's class in CfgWorlds and of the water surface in CfgSurfaces.
#include "landscape/Landscape.h"

#include "ai/path/RoadNet.h"
#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/Progress.h"
#include "core/UnixPath.h"
#include "shapes/ShapeBank.h"
#include "textures/AbstractTextBank.h"
#include "textures/TexMaterialBank.h"
#include "textures/TextureSourceProc.h"
#include "world/ReportedValues.h"
#include "world/World.h"

#include <cmath>
#include <cstring>

namespace WorldConfigFile
{
// The special flags the cloud models get.
constexpr int32_t CloudSpecialFlags = 0x80110;
// Longest texture, material or model name taken from the world class.
constexpr int32_t MaxNameLength = 1023;

// The string entry name of cls through the reporting lookup (a missing entry is logged
// and reads ""), lower-cased; "" for a name that could leave the content folders.
RefString LowerContentName(const ParamEntry &cls, const char *name)
{
  ParamEntryHandle entry = cls >> name;
  if (!entry || entry->IsError())
    return RefString();
  RefString value = entry->GetValue();
  const char *text = value.Text();
  size_t length = strnlen(text, MaxNameLength + 1);
  if (length == 0)
    return RefString();
  if (length > size_t(MaxNameLength) || !IsSafeContentPath(text, length))
  {
    ReportLine("Refused content name '%s' in %s", text, entry->GetContext().Text());
    return RefString();
  }
  bool upper = false;
  for (size_t i = 0; i < length && !upper; i++)
    upper = text[i] >= 'A' && text[i] <= 'Z';
  if (!upper)
    return value;
  // A shared string is never changed in place: the copy is lower-cased.
  char lower[MaxNameLength + 1];
  for (size_t i = 0; i < length; i++)
    lower[i] = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
  lower[length] = 0;
  return RefString(lower);
}

Ref<Texture> LoadNamedTexture(const RefString &name)
{
  return name.IsEmpty() ? Ref<Texture>() : LoadTexture(InternedString(name.Text()));
}

// The bank's material of the name, its definition loaded; null for "".
Ref<TexMaterial> LoadNamedMaterial(const RefString &name)
{
  if (name.IsEmpty())
    return Ref<TexMaterial>();
  Ref<TexMaterial> material = GTexMaterialBank().New(name.Text());
  if (material)
    TexMaterial::LoadIfNeeded(material.GetRef());
  return material;
}

// A float entry of cls when present, else fallback (optional keys are not reported).
float OptionalFloat(const ParamEntry &cls, const char *name, float fallback)
{
  ParamEntryHandle entry = cls.FindEntry(name);
  return entry && !entry->IsClass() ? entry->GetFloat() : fallback;
}

// The orientation of a location from its angle in degrees: the fraction of a turn in
// radians, in [0, 2 pi).
float LocationAngle(float degrees)
{
  float turns = degrees / 360.0f;
  float fraction = turns - std::floor(turns);
  float radians = fraction * 360.0f * 0.017453292f;
  return radians < 6.2831855f ? radians : 0.0f;
}

// The words of a "speech" array, interned.
void ReadSpeech(const ParamEntry &cls, AutoArray<InternedString> &out)
{
  ParamEntryHandle speech = cls.FindEntry("speech");
  if (!speech || !speech->IsArray())
    return;
  for (int32_t i = 0; i < speech->GetSize(); i++)
    out.Add(InternedString((*speech)[i].GetValue().Text()));
}
} // namespace WorldConfigFile

void Landscape::InitWorldConfig(const ParamEntry *worldClass)
{
  using namespace WorldConfigFile;
  if (worldClass && !worldClass->IsClass())
    worldClass = nullptr;

  // 1-3: the entities the records made go; caches, road network, indexes and parked lists
  // are released (the lists themselves go with the grid below).
  for (PlacedEntity &placed : _placedEntities)
    placed._entity = nullptr;
  ClearCaches();
  // The AI asks for its caches between worlds too: they are made again at once.
  RecreateAiCaches();
  DeleteRoadNet();
  ClearSegmentHeightRanges();
  _objectIndex->Init(1, 1);
  _mapObjectOffsets.Dim(1, 1);
  _mapObjectOffsets.Fill(-1);
  _mapObjectsEnd = -1;
  _streamingObjects = false;
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
      if (ObjectListFull *list = _objectLists.Get(x, z))
        list->_lockCount = 0;
  ResetListCaches();
  Progress::Refresh();

  // 4: the weather's class (the weather reads nothing of it yet).
  if (worldClass)
    (void)(*worldClass >> "Weather");

  // 5-6: textures and materials of the sea, the shore, the rain and the detail.
  RefString midDetail, sea, rain, seaMaterial, shore, shoreFoam, shoreWet;
  if (worldClass)
  {
    midDetail = LowerContentName(*worldClass, "midDetailTexture");
    sea = LowerContentName(*worldClass, "seaTexture");
    ParamEntryHandle rainClass = *worldClass >> "Rain";
    if (rainClass && rainClass->IsClass())
      rain = LowerContentName(*rainClass, "texture");
    seaMaterial = LowerContentName(*worldClass, "seaMaterial");
    shore = LowerContentName(*worldClass, "shoreMaterial");
    shoreFoam = LowerContentName(*worldClass, "shoreFoamMaterial");
    shoreWet = LowerContentName(*worldClass, "shoreWetMaterial");
    // Read for its report only: no member takes the terrain material.
    (void)LowerContentName(*worldClass, "terrainMaterial");
  }
  _seaMaterial = LoadNamedMaterial(seaMaterial);
  _shoreMaterial = LoadNamedMaterial(shore);
  _shoreFoamMaterial = LoadNamedMaterial(shoreFoam);
  _shoreWetMaterial = LoadNamedMaterial(shoreWet);
  _seaTexture = LoadNamedTexture(sea);
  _midDetailTexture = LoadNamedTexture(midDetail);
  _outsideMaterial = nullptr;
  _rainTexture = LoadNamedTexture(rain);
  if (!_noiseTexture)
    if (AbstractTextBank *bank = EngineTextBank())
      _noiseTexture = bank->CreateTexture(CreatePerlinTextureSource(256, 256, 8, 256.0f, 256.0f, 0.0f, 1.0f));
  Progress::Refresh();

  // 8: the cloud models.
  ParamEntryHandle clouds = worldClass ? *worldClass >> "clouds" : ParamEntryHandle();
  for (int32_t i = 0; i < CloudCount; i++)
  {
    _clouds[i] = nullptr;
    if (!clouds || !clouds->IsArray() || i >= clouds->GetSize())
      continue;
    Ref<LODShapeWithShadow> shape = GShapeBank().New((*clouds)[i].GetValue().Text(), 0);
    if (shape)
      shape->OrSpecial(CloudSpecialFlags);
    Ref<Object> cloud(new Object(0));
    cloud->SetPlainId(-1);
    cloud->SetShape(shape.GetRef());
    _clouds[i] = cloud;
  }

  // 9: ground clutter distances.
  _clutterGrid = worldClass ? ReportedFloat(*worldClass, "clutterGrid") : 0;
  _clutterDist = worldClass ? ReportedFloat(*worldClass, "clutterDist") : 0;
  _noDetailDist = worldClass ? ReportedFloat(*worldClass, "noDetailDist") : 0;
  _fullDetailDist = worldClass ? ReportedFloat(*worldClass, "fullDetailDist") : 0;
  Progress::Refresh();

  // 11: no terrain: material 0 everywhere, every height 0, no outside terrain.
  _terrainMaterials.Clear();
  SetTerrainMaterial(0, "");
  _textureIndex.Fill(0);
  for (int32_t i = 0; i < _heights.Size(); i++)
    _heights[i] = 0;
  UpdateHeightSummaries(true);
  delete _outsideTerrain;
  _outsideTerrain = nullptr;
  Progress::Refresh();

  // 12: no placed entities, feature objects, object or map-object lists.
  _placedEntities.Clear();
  ClearFeatureObjects();
  ReleaseObjects();
  _mapObjectLists.Fill(nullptr);

  // 13: the water surface.
  _waterSurface._files = InternedString();
  _waterSurface._rough = _waterSurface._dust = 0;
  _waterSurface._soundEnviron = InternedString();
  ParamEntryHandle surfaces = GetGameConfig().FindEntry("CfgSurfaces");
  ParamEntryHandle water = surfaces && surfaces->IsClass() ? surfaces->FindEntry("Water") : ParamEntryHandle();
  if (water && water->IsClass())
  {
    _waterSurface._files = InternedString(ReportedText(*water, "files").Text());
    _waterSurface._rough = ReportedFloat(*water, "rough");
    _waterSurface._dust = ReportedFloat(*water, "dust");
    _waterSurface._soundEnviron = InternedString(ReportedText(*water, "soundEnviron").Text());
  }
  Progress::Refresh();

  // 14: the named locations.
  _terrainBlockPosition = -1;
  _compressedStream = 0;
  _locations.Clear();
  // The location types of this configuration are read afresh.
  ClearLocationTypes();
  ParamEntryHandle names = worldClass ? worldClass->FindEntry("Names") : ParamEntryHandle();
  if (names && names->IsClass())
    ReadNamedLocations(*names);

  // 15-16.
  _lastObjectID = -1;
  _lastObjectIDAtLoad = -1;
  _forestThreshold = worldClass ? int32_t(OptionalFloat(*worldClass, "minTreesInForestSquare", 0)) : 0;
  _rockThreshold = worldClass ? int32_t(OptionalFloat(*worldClass, "minRocksInRockSquare", 0)) : 0;

  // 17: only the first vehicle and the first other distributed entity come back into the
  // grid (the world empties its lists before a load).
  if (_world)
  {
    auto firstOf = [](EntitiesDistributed &lists) -> Entity *
    {
      for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
        if (lists[level].Size() > 0)
          return lists[level][0];
      return nullptr;
    };
    if (Entity *vehicle = firstOf(_world->GetVehicles()))
      AddObject(vehicle);
    if (Entity *other = firstOf(_world->GetAnimals()))
      AddObject(other);
  }
  Progress::Refresh();
}

void Landscape::ReadNamedLocations(const ParamEntry &names)
{
  using namespace WorldConfigFile;
  // Only class entries count: other entries never shift the importances.
  int32_t n = 0;
  for (int32_t i = 0; i < names.GetEntryCount(); i++)
    if (ParamEntryHandle entry = names.GetEntry(i); entry && entry->IsClass())
      n++;
  int32_t j = 0;
  for (int32_t i = 0; i < names.GetEntryCount(); i++)
  {
    ParamEntryHandle entry = names.GetEntry(i);
    if (!entry || !entry->IsClass())
      continue;
    const ParamEntry &cls = *entry;
    float importance = float(n - j) / float(n);
    j++;
    ParamEntryHandle position = cls >> "position";
    float x = 0, z = 0;
    if (position && position->IsArray() && position->GetSize() >= 2)
      x = (*position)[0].GetFloat(), z = (*position)[1].GetFloat();
    if (!std::isfinite(x) || !std::isfinite(z))
    {
      ReportLine("Location %s has a position that is not a number", cls.GetContext().Text());
      continue;
    }
    RefString typeName = "Name";
    if (ParamEntryHandle type = cls.FindEntry("type"); type && !type->IsClass())
      typeName = type->GetValue();
    Ref<LocationType> type = FindLocationType(typeName.Text());
    float radiusA = OptionalFloat(cls, "radiusA", 0);
    float radiusB = OptionalFloat(cls, "radiusB", 0);
    float angle = LocationAngle(OptionalFloat(cls, "angle", 0));
    if (!std::isfinite(radiusA) || !std::isfinite(radiusB) || !std::isfinite(angle))
    {
      ReportLine("Location %s has a size or angle that is not a number", cls.GetContext().Text());
      continue;
    }
    Ref<Location> location(new Location(type.GetRef(), x, z, radiusA, radiusB, angle));
    if (!type)
      location->_type = typeName;
    location->_name = ReportedText(cls, "name");
    ReadSpeech(cls, location->_speech);
    ParamEntryHandle variants = cls.FindEntry("SpeechVariants");
    for (int32_t k = 0; variants && variants->IsClass() && k < variants->GetEntryCount(); k++)
    {
      ParamEntryHandle variant = variants->GetEntry(k);
      if (!variant || !variant->IsClass())
        continue;
      LocationSpeechVariant &added = location->_speechVariants.Append();
      added._name = variant->GetName();
      ReadSpeech(*variant, added._speech);
    }
    location->_importance = importance + (type ? type->_importance : 0.0f);
    location->_position.y = SurfaceY(x, z);
    _locations.Add(location.GetRef());
  }
  _locations.Optimize();
  UpdateLocationSpacing();
}
