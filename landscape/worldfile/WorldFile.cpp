// The landscape's reader of world files "OPRW": the entry point that opens the file and
// keeps it open, and the reader that fills the grids, texture table, model names, object
// indexes and road network; objects of the streaming form stay in the file until their
// cell is needed.
#include "landscape/worldfile/WorldFile.h"

#include "ai/path/RoadNet.h"
#include "config/ParamEntry.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/Progress.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/LSError.h"
#include "files/QIFStreamB.h"
#include "landscape/terrain/LandCache.h"
#include "files/SerializeBinStream.h"
#include "landscape/Landscape.h"
#include "objects/VehicleTypeBank.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace
{

// An entity record of the file, kept until the types are looked up.
struct WorldFileEntityRecord
{
  using RelocatableTag = void;
  RefString _className;
  RefString _model;
  Vector3P _position;
  int32_t _id = 0;
};

void WorldFileLocalDate(int32_t &month, int32_t &day)
{
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  month = local.tm_mon + 1;
  day = local.tm_mday;
}

WorldFileDateSource GWorldFileDate = WorldFileLocalDate;

// Bytes left to read on the stream of f.
int64_t WorldFileRemaining(const SerializeBinStream &f)
{
  const QIStream *in = f.GetLoadStream();
  int64_t left = in->GetDataSize() - in->TellG();
  return left > 0 ? left : 0;
}

// Whether the section just read came through whole; otherwise one line names the file and
// the section and the stream's error is set.
bool WorldFileSectionRead(SerializeBinStream &f, const char *section, const char *file)
{
  const QIStream *in = f.GetLoadStream();
  if (f.GetError() == 0 && !in->Fail() && !in->Eof())
    return true;
  ReportLine("Damaged %s in landscape %s", section, file);
  f.SetError(LSStructure);
  return false;
}

// A count read from the file, checked against the bytes left (each element takes at least
// minBytes); a count that cannot fit logs, sets the structure error and gives -1.
int32_t WorldFileLoadCount(SerializeBinStream &f, int32_t minBytes, const char *what, const char *file)
{
  int32_t count = f.LoadInt();
  if (count < 0 || int64_t(count) * minBytes > WorldFileRemaining(f))
  {
    ReportLine("Bad %s count %d in landscape %s", what, int(count), file);
    f.SetError(LSStructure);
    return -1;
  }
  return count;
}

bool WorldFileIsPowerOfTwo(int32_t value)
{
  return value > 0 && (value & (value - 1)) == 0;
}

// Checks the header's grid sizes; a violation names the field and the file.
bool WorldFileCheckSizes(int32_t landX, int32_t landZ, int32_t terrainX, int32_t terrainZ, float landGrid,
                         const char *file)
{
  const char *field = nullptr;
  int32_t value = 0;
  if (!WorldFileIsPowerOfTwo(landX) || landX > Landscape::MaxLandRange)
    field = "landRangeX", value = landX;
  else if (landZ != landX)
    field = "landRangeZ", value = landZ;
  else if (!WorldFileIsPowerOfTwo(terrainX) || terrainX > Landscape::MaxTerrainRange || terrainX < landX ||
           int64_t(terrainX) > int64_t(landX) * Landscape::MaxTerrainPerLand)
    field = "terrainRangeX", value = terrainX;
  else if (terrainZ != terrainX)
    field = "terrainRangeZ", value = terrainZ;
  if (field)
  {
    ReportLine("Bad %s %d in landscape %s", field, int(value), file);
    return false;
  }
  if (!std::isfinite(landGrid) || !(landGrid > 0))
  {
    ReportLine("Bad landGrid %g in landscape %s", double(landGrid), file);
    return false;
  }
  return true;
}

// Makes the values of 0 or more of an offset index absolute (start added, in 64 bits);
// a value that then lies beyond end is reported once for the index and the cell gets -1.
void WorldFileAbsoluteOffsets(QuadTree<int32_t> &index, int64_t start, int64_t end, const char *what,
                              const char *file)
{
  bool reported = false;
  index.Recode(
      [&](int32_t value) -> int32_t
      {
        if (value < 0)
          return value;
        int64_t absolute = start + value;
        if (absolute <= end)
          return int32_t(absolute);
        if (!reported)
          ReportLine("Bad %s offset %d in landscape %s", what, int(value), file);
        reported = true;
        return -1;
      });
}

// A cell word of the old packing: bits 0 to 2 stay, bit 3 is dropped, the bits above move
// down by one.
uint16_t WorldFileUnpackOldCellWord(int32_t word)
{
  uint32_t w = uint32_t(word);
  return uint16_t(((w >> 1) & ~7u) | (w & 7u));
}

// Version 3 keeps its cell grids as flat compressed arrays: reads one of range x range
// elements and stores each, converted, cell by cell.
template <class Stored, class T, class Convert>
void WorldFileLoadFlatGrid(SerializeBinStream &f, QuadTree<T> &grid, int32_t range, Convert convert)
{
  uint32_t cells = uint32_t(range) * uint32_t(range);
  AutoArray<Stored> values;
  values.Resize(int32_t(cells));
  f.LoadCompressed(values.Data(), uint32_t(cells * sizeof(Stored)));
  for (uint32_t i = 0; i < cells; i++)
    grid.Set(int32_t(i % uint32_t(range)), int32_t(i / uint32_t(range)), convert(values[int32_t(i)]));
}

// Sets up a block that starts at start with the size read: its end (the file's end when
// the size reaches beyond it), with the index's offsets made absolute; a negative size
// drops the index and gives -1.
int64_t WorldFileBlock(QuadTree<int32_t> &index, int64_t start, int32_t size, int64_t dataSize,
                       const char *what, const char *file)
{
  if (size < 0)
  {
    index.Dim(1, 1);
    index.Fill(-1);
    return -1;
  }
  int64_t end = start + int64_t(size);
  if (end > dataSize)
  {
    ReportLine("Bad %ss size %d in landscape %s", what, int(size), file);
    end = dataSize;
  }
  WorldFileAbsoluteOffsets(index, start, end, what, file);
  return end;
}

} // namespace

int32_t ParseLayerTextureName(const char *name, int32_t &x, int32_t &z, int32_t &variants)
{
  x = z = variants = 0;
  if (!name)
    return -1;
  // Bytes 0, 1, 5 and 9 are read: the name must reach byte 9.
  size_t length = std::strlen(name);
  if (length < 10 || name[0] != 'p' || name[1] != '_' || name[5] != '-' || name[9] != '_')
    return -1;
  auto number = [](const char *text)
  {
    int32_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++)
      value = value * 10 + (*text - '0'); // at most three digits before the separator
    return value;
  };
  x = number(name + 2);
  z = number(name + 6);
  int32_t layers = 0;
  for (const char *c = name + 9; *c && *c != '.'; c++)
  {
    layers += *c == '_';
    variants += *c == 'n';
  }
  return layers;
}

WorldFileDateSource SetWorldFileDateSource(WorldFileDateSource source)
{
  WorldFileDateSource previous = GWorldFileDate;
  GWorldFileDate = source ? source : WorldFileLocalDate;
  return previous;
}

int32_t Landscape::LoadWorld(const char *name, const ParamEntry *worldClass)
{
  _worldName = name ? name : "";
  _worldFile = QIFStreamB();
  _worldFile.AutoOpen(_worldName.Text());
  if (!_worldFile.Fail())
  {
    if (LoadWorldStream(_worldFile, worldClass))
    {
      if (!_worldLoadFailed)
        return 0;
    }
    else
    {
      _worldFile.SeekG(0);
      if (LoadOldWorld(_worldFile, worldClass) == 0)
        return 0;
    }
  }
  // While the program starts a world it cannot load ends it; a switch later only fails.
  if (IsFrameReady())
    ReportLine("Cannot load world '%s'", _worldName.Text());
  else
    FatalErrorMessage("Cannot load world '%s'", _worldName.Text());
  _worldFile = QIFStreamB();
  _worldName = "";
  InitWorldConfig(nullptr);
  ClearWorldFileState();
  SetDimensions(DefaultRange, DefaultRange, DefaultRange, DefaultRange, DefaultLandGrid);
  return 1;
}

bool Landscape::LoadWorldStream(QIStream &in, const ParamEntry *worldClass)
{
  _worldLoadFailed = false;
  SerializeBinStream f(&in);
  SerializeWorld(f, worldClass);
  return f.GetError() != LSFileNotFound;
}

int32_t Landscape::LoadOldWorld(QIStream &in, const ParamEntry *worldClass)
{
  (void)in, (void)worldClass;
  return 12;
}

void Landscape::ClearWorldFileState()
{
  _worldVersion = 0;
  _worldUseLZO = false;
  _streamingObjects = false;
  _mounts.Clear();
  _textureNames.Clear();
  _clutterCoverage.Clear();
  _clutterCoverage2.Clear();
  _clutterTypes.Clear();
  _objectIndex->Init(1, 1);
  _missingModels.Clear();
  _mapObjectOffsets.Dim(1, 1);
  _mapObjectOffsets.Fill(-1);
  _mapObjectsEnd = -1;
  _outsideTerrainEnabled = false;
}

void Landscape::SerializeWorld(SerializeBinStream &f, const ParamEntry *worldClass)
{
  if (!f.IsLoading())
  {
    SaveWorldBody(f);
    return;
  }
  QIStream &in = *f.GetLoadStream();
  const char *file = _worldName.Text();
  Ref<Progress> progress = StartProgress(FindStringKey("STR_LOAD_WORLD"), "", float(in.GetDataSize()));
  int64_t progressAt = in.TellG();
  auto advance = [&]()
  {
    int64_t at = in.TellG();
    AdvanceProgress(float(at - progressAt));
    progressAt = at;
    Progress::Refresh();
  };
  struct Finish
  {
    Progress *_progress;
    ~Finish() { FinishProgress(_progress); }
  } finish{progress.GetRef()};

  InitWorldConfig(worldClass);
  ClearWorldFileState();

  if (f.LoadInt() != WorldFileMagic)
  {
    f.SetError(LSFileNotFound);
    return;
  }
  int32_t version = f.LoadInt();
  if (version != ResidentVersion && (version < FirstStreamingVersion || version > LastStreamingVersion))
  {
    WarningMessage("Bad version %d in landscape %s", int(version), file);
    f.SetError(LSStructure);
    return;
  }
  // From here on every way out before the end is a broken file.
  _worldLoadFailed = true;
  const bool streaming = version != ResidentVersion;
  f.SetUseLZO(version >= 23);
  _worldVersion = version;
  _worldUseLZO = f.GetUseLZO();

  int32_t landX = f.LoadInt();
  int32_t landZ = f.LoadInt();
  int32_t terrainX = f.LoadInt();
  int32_t terrainZ = f.LoadInt();
  float landGrid = DefaultLandGrid;
  if (streaming)
    f.Transfer(landGrid);
  else if (worldClass)
  {
    ParamEntryHandle entry = worldClass->FindEntry("LandGrid");
    landGrid = entry.GetEntry() ? entry.GetEntry()->GetFloat() : DefaultLandGrid;
  }
  if (!WorldFileSectionRead(f, "header", file))
    return;
  if (!WorldFileCheckSizes(landX, landZ, terrainX, terrainZ, landGrid, file))
  {
    f.SetError(LSStructure);
    return;
  }
  const uint32_t cells = uint32_t(landX) * uint32_t(landZ);
  const uint32_t vertices = uint32_t(terrainX) * uint32_t(terrainZ);
  // The grids are sized only when the data left can unpack to them.
  uint64_t gridBytes = uint64_t(vertices) * 4;
  if (!streaming)
    gridBytes += uint64_t(cells) * (4 + 1 + 2 + 4);
  else if (version >= 18)
    gridBytes += uint64_t(vertices) * (version >= 22 ? 2 : 1);
  uint64_t expansion =
      f.GetUseLZO() ? SerializeBinStream::MaxLzoExpansion : SerializeBinStream::MaxLzssExpansion;
  if (gridBytes > uint64_t(WorldFileRemaining(f)) * expansion)
  {
    ReportLine("Landscape %s is too short for %dx%d cells", file, int(landX), int(terrainX));
    f.SetError(LSStructure);
    return;
  }
  SetDimensions(landX, landZ, terrainX, terrainZ, landGrid);
  ResetCaches();
  advance();

  // Cell information: quad-trees from version 10, the old packing in version 3.
  if (streaming)
    _cellInfo.LoadRoot(f);
  else
    WorldFileLoadFlatGrid<int32_t>(f, _cellInfo, landX, WorldFileUnpackOldCellWord);
  if (!WorldFileSectionRead(f, "cell information", file))
    return;
  if (version <= 18)
  {
    static constexpr uint16_t depth[4] = {0, 0, 1, 3};
    _cellInfo.Recode([](uint16_t c) { return uint16_t((c & 0xFF9C) | depth[c & 3] | ((c & 3) << 5)); });
  }
  advance();

  // Environment sounds.
  if (streaming)
    _envTypes.LoadRoot(f);
  else
    WorldFileLoadFlatGrid<uint8_t>(f, _envTypes, landX, [](uint8_t value) { return value; });
  if (!WorldFileSectionRead(f, "environment sounds", file))
    return;
  advance();

  // Mounts.
  int32_t mounts = WorldFileLoadCount(f, 12, "mount", file);
  if (mounts < 0)
    return;
  _mounts.Reserve(mounts, mounts);
  for (int32_t i = 0; i < mounts; i++)
  {
    Vector3P position;
    f.Transfer(position.x), f.Transfer(position.y), f.Transfer(position.z);
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
      _mounts.Add(position);
  }
  if (!WorldFileSectionRead(f, "mounts", file))
    return;
  advance();

  // Texture indexes, then the grid no longer used.
  if (streaming)
    _textureIndex.LoadRoot(f);
  else
    WorldFileLoadFlatGrid<uint16_t>(f, _textureIndex, landX, [](uint16_t value) { return value; });
  if (!WorldFileSectionRead(f, "texture indexes", file))
    return;
  if (!streaming)
    f.SkipBinary(cells * 4, true);
  else if (version <= 20)
    f.SkipBinary(cells * 2, true);
  if (!WorldFileSectionRead(f, "unused grid", file))
    return;
  advance();

  // Ground clutter.
  if (version >= 18)
  {
    _clutterCoverage.Resize(int32_t(vertices));
    f.LoadCompressed(_clutterCoverage.Data(), vertices);
    if (!WorldFileSectionRead(f, "clutter coverage", file))
      return;
    _clutterCoverage2 = _clutterCoverage;
  }
  _clutterTypes.Resize(int32_t(vertices));
  if (version >= 22)
  {
    f.LoadCompressed(_clutterTypes.Data(), vertices);
    if (!WorldFileSectionRead(f, "clutter types", file))
      return;
  }
  else
    std::memset(_clutterTypes.Data(), 0, vertices);
  advance();

  // Heights; a height that is no number becomes the default height.
  // Heights that did not decode are kept finite as well.
  f.LoadCompressed(_heights.Data(), vertices * 4);
  bool heightsRead = WorldFileSectionRead(f, "heights", file);
  _highestTerrainHeight = 0;
  for (int32_t i = 0; i < _heights.Size(); i++)
  {
    if (!std::isfinite(_heights[i]))
      _heights[i] = DefaultHeight;
    if (_heights[i] > _highestTerrainHeight)
      _highestTerrainHeight = _heights[i];
  }
  if (!heightsRead)
    return;
  advance();

  // Terrain textures.
  int32_t textures = WorldFileLoadCount(f, 2, "texture", file);
  if (textures < 0)
    return;
  {
    AutoArray<RefString> names;
    names.Reserve(textures, textures);
    for (int32_t i = 0; i < textures; i++)
    {
      names.Add(f.LoadString());
      uint8_t ignored = 0;
      f.TransferBinary(&ignored, 1);
    }
    if (!WorldFileSectionRead(f, "texture table", file))
      return;
    BuildTextureTable(names);
  }
  bool outsideTerrain = false;
  _outsideMaterial = BuildOutsideMaterial(worldClass, CellMaterial(0, 0), outsideTerrain);
  _outsideTerrainEnabled = outsideTerrain;
  advance();

  // Model names; on the 24th and 25th of December one model gives way to another.
  int32_t models = WorldFileLoadCount(f, 1, "model", file);
  if (models < 0)
    return;
  _objectIndex->_modelNames.Reserve(models, models);
  for (int32_t i = 0; i < models; i++)
    _objectIndex->_modelNames.Add(f.LoadString());
  if (!WorldFileSectionRead(f, "model names", file))
    return;
  int32_t month = 0, day = 0;
  GWorldFileDate(month, day);
  if (month == 12 && (day == 24 || day == 25))
    for (RefString &model : _objectIndex->_modelNames)
      if (StrICmp(model.Text(), "data3d\\str_smrcicicek.p3d") == 0)
        model = "data3d\\pa_sx.p3d";
  advance();

  AutoArray<WorldFileEntityRecord> entities;
  if (streaming)
  {
    // Entity records: class name, model name (at least 1 byte each), position, id.
    int32_t count = WorldFileLoadCount(f, 1 + 1 + 12 + 4, "entity", file);
    if (count < 0)
      return;
    entities.Reserve(count, count);
    for (int32_t i = 0; i < count; i++)
    {
      WorldFileEntityRecord &record = entities.Append();
      record._className = f.LoadString();
      record._model = f.LoadString();
      f.Transfer(record._position.x), f.Transfer(record._position.y), f.Transfer(record._position.z);
      f.Transfer(record._id);
    }
    if (!WorldFileSectionRead(f, "entity records", file))
      return;
    advance();
    if (!SerializeStreamingPart(f))
      return;
  }
  else
  {
    SerializeResidentObjects(f);
    if (f.GetError() != 0)
      return;
  }
  advance();

  // The entities the file places: AI types only.
  _placedEntities.Clear();
  for (const WorldFileEntityRecord &record : entities)
  {
    Ref<EntityType> type = VehicleTypes.New(record._className.Text());
    if (!type)
      continue;
    if (!dynamic_cast<EntityAIType *>(type.GetRef()))
    {
      ReportLine("Non-AI type %s", type->GetName().Text());
      continue;
    }
    if (!std::isfinite(record._position.x) || !std::isfinite(record._position.y) ||
        !std::isfinite(record._position.z))
      continue;
    PlacedEntity &placed = _placedEntities.Append();
    placed._type = type;
    placed._position = record._position;
    placed._id = record._id;
  }

  BuildFeatureObjects();
  InitOutsideTerrain();
  AddMountLocations();
  UpdateHeightSummaries(false);
  ConfigureLandCache(true);
  _worldLoadFailed = false;
}

bool Landscape::SerializeStreamingPart(SerializeBinStream &f)
{
  const char *file = _worldName.Text();
  QIStream &in = *f.GetLoadStream();
  _objectIndex->_recordOffsets.Dim(_landRange, _landRange);
  _objectIndex->_recordOffsets.LoadRoot(f);
  int32_t objectsSize = f.LoadInt();
  if (!WorldFileSectionRead(f, "object offsets", file))
    return false;
  _mapObjectOffsets.Dim(_landRange, _landRange);
  _mapObjectOffsets.LoadRoot(f);
  int32_t mapObjectsSize = f.LoadInt();
  if (!WorldFileSectionRead(f, "map-object offsets", file))
    return false;
  // The cell flags pick the cells to load at once, which waits for the cell loaders: they
  // are read and dropped.
  f.SkipBinary(uint32_t(_landRange) * uint32_t(_landRange), true);
  if (!WorldFileSectionRead(f, "cell flags", file))
    return false;
  f.SkipBinary(uint32_t(_terrainRange) * uint32_t(_terrainRange), true);
  if (!WorldFileSectionRead(f, "skipped grid", file))
    return false;
  _lastObjectID = _lastObjectIDAtLoad = f.LoadInt();
  int32_t roadsSize = f.LoadInt();
  if (!WorldFileSectionRead(f, "roads size", file))
    return false;
  int64_t roadsAt = in.TellG();
  int64_t objectsAt = roadsAt + int64_t(roadsSize);
  if (roadsSize < 0 || objectsAt > in.GetDataSize())
  {
    ReportLine("Bad roads size %d in landscape %s", int(roadsSize), file);
    f.SetError(LSStructure);
    return false;
  }
  // Offsets become file positions; the blocks must end within the file and within what a
  // 32-bit position holds.
  const int64_t dataSize = in.GetDataSize() < INT32_MAX ? in.GetDataSize() : INT32_MAX;
  _objectIndex->_endOfBlock =
      WorldFileBlock(_objectIndex->_recordOffsets, objectsAt, objectsSize, dataSize, "object", file);
  // Without an objects block the model names go with the object index.
  if (_objectIndex->_endOfBlock < 0)
    _objectIndex->_modelNames.Clear();
  int64_t mapObjectsAt = _objectIndex->_endOfBlock >= 0 ? _objectIndex->_endOfBlock : objectsAt;
  _mapObjectsEnd =
      WorldFileBlock(_mapObjectOffsets, mapObjectsAt, mapObjectsSize, dataSize, "map-object", file);
  // The road network reads its block; the objects block follows the block whatever the
  // network took of it.
  DeleteRoadNet();
  _roadNet = new RoadNet();
  if (roadsSize > 0)
  {
    _roadNet->SerializeBin(f);
    if (f.GetError() != 0 || in.TellG() > objectsAt)
    {
      ReportLine("Damaged roads in landscape %s", file);
      f.SetError(LSStructure);
      return false;
    }
  }
  f.SeekG(objectsAt);
  _streamingObjects = true;
  return true;
}

void Landscape::SerializeResidentObjects(SerializeBinStream &f)
{
  const char *file = _worldName.Text();
  // Object records up to a negative id; the end of the data reads as one.
  constexpr int32_t RecordBytes = 4 + 4 + 12 * 4;
  int32_t highest = -1;
  while (f.GetError() == 0 && WorldFileRemaining(f) >= RecordBytes)
  {
    int32_t id = f.LoadInt();
    if (id < 0)
      break;
    int32_t model = f.LoadInt();
    float m[12];
    for (float &value : m)
      f.Transfer(value);
    highest = id > highest ? id : highest;
    Vector3P position(m[9], m[10], m[11]);
    if (model < 0 || model >= _objectIndex->_modelNames.Size() || !std::isfinite(position.x) ||
        !std::isfinite(position.y) || !std::isfinite(position.z))
    {
      ReportLine("Bad object %d in landscape %s", int(id), file);
      continue;
    }
    int32_t x = LandCellClamped(position.x);
    int32_t z = LandCellClamped(position.z);
    ObjectListFull &list = CellList(x, z);
    if (list.Size() >= ObjectIdMaxPerCell)
    {
      ReportLine("Too many objects in grid rectangle %d,%d", int(x), int(z));
      continue;
    }
    int32_t objectId = NewObjectId(id, x, z);
    if (objectId == 0)
      continue;
    Ref<Object> object(new Object(nullptr, ObjectIdPair{id, objectId}));
    object->SetKind(1);
    object->SetPosition(position);
    list.Add(object);
  }
  _lastObjectID = highest;
  CheckDoubleIds();
  _lastObjectIDAtLoad = _lastObjectID;
  // The objects are made: the model names and the road network of this form go.
  _objectIndex->_modelNames.Clear();
  DeleteRoadNet();
  _roadNet = new RoadNet();
}

bool Landscape::PreloadMaterialFile(const char *name)
{
  if (!name || !std::strchr(name, '.'))
    return true;
  // A name from the world file is a content path: one that leaves the content folders is
  // never opened.
  if (!IsSafeContentPath(name))
    return false;
  QIFStreamB file;
  file.AutoOpen(name);
  if (file.Fail())
    return false;
  return file.PreRead(nullptr, nullptr, MaterialPreloadPriority, 0, file.GetDataSize());
}

void Landscape::BuildTextureTable(const AutoArray<RefString> &names)
{
  const char *file = _worldName.Text();
  const int32_t n = names.Size();
  // Segments of layered names; numbers beyond the land grid give no segment.
  AutoArray<int32_t> segX, segZ, variants;
  segX.Resize(n), segZ.Resize(n), variants.Resize(n);
  int32_t sizeX = 0, sizeZ = 0;
  for (int32_t i = 0; i < n; i++)
  {
    int32_t x = 0, z = 0, v = 0;
    bool segment = ParseLayerTextureName(names[i].Text(), x, z, v) >= 0 && x < _landRange && z < _landRange;
    segX[i] = segment ? x : -1;
    segZ[i] = segment ? z : -1;
    variants[i] = v;
    if (segment)
    {
      sizeX = x + 1 > sizeX ? x + 1 : sizeX;
      sizeZ = z + 1 > sizeZ ? z + 1 : sizeZ;
    }
  }
  AutoArray<int32_t> base;
  base.Resize(sizeX * sizeZ);
  for (int32_t i = 0; i < base.Size(); i++)
    base[i] = -1;
  for (int32_t i = 0; i < n; i++)
    if (segX[i] >= 0 && variants[i] == 0)
      base[segX[i] + segZ[i] * sizeX] = i;
  AutoArray<uint16_t> remap;
  remap.Resize(n);
  for (int32_t i = 0; i < n; i++)
  {
    int32_t to = segX[i] >= 0 ? base[segX[i] + segZ[i] * sizeX] : -1;
    remap[i] = uint16_t(to >= 0 ? to : i);
  }
  _textureNames.Clear();
  _textureNames.Resize(n);
  for (int32_t i = 0; i < n; i++)
  {
    if (remap[i] != i)
      continue;
    _textureNames[i] = names[i];
    SetTerrainMaterial(i, names[i].Text());
    PreloadMaterialFile(names[i].Text());
  }
  // Cells: a bad index is reported and becomes 0, the others are remapped.
  bool anyBad = false;
  _textureIndex.Recode(
      [&](uint16_t index)
      {
        anyBad |= int32_t(int16_t(index)) < 0 || int32_t(int16_t(index)) >= n;
        return index;
      });
  if (!anyBad)
  {
    _textureIndex.Recode([&](uint16_t index) { return remap[int16_t(index)]; });
    return;
  }
  int32_t reports = 0;
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
    {
      int32_t value = int16_t(_textureIndex.Get(x, z));
      if (value >= 0 && value < n)
      {
        _textureIndex.Set(x, z, remap[value]);
        continue;
      }
      if (reports++ < WorldFileMaxTextureReports)
        ReportLine("Bad land texture on %d,%d", int(x), int(z));
      _textureIndex.Set(x, z, 0);
    }
  if (reports > WorldFileMaxTextureReports)
    ReportLine("%d more bad land textures in landscape %s", int(reports - WorldFileMaxTextureReports), file);
}
