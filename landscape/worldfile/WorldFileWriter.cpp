// The landscape written back as a world file "OPRW": version 24 (the streaming form with
// LZO-compressed arrays) through the save direction of the world serializer, and the
// retired version 3; the file replaces its target only when written whole.
#include "landscape/worldfile/WorldFile.h"

#include "ai/path/RoadNet.h"
#include "config/GameConfig.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/QSort.h"
#include "files/QOFStreamChecked.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "landscape/Landscape.h"
#include "objects/Road.h"

#include <cstring>

namespace WorldFileWriterDetail
{
// The version each writer writes.
constexpr int32_t StreamingVersion = 24;
constexpr int32_t ResidentVersion = 3;
// The shape flags stored for an object without a model (those a world-file model loads with).
constexpr int32_t DefaultShapeFlags = 2;
// An object this far above or below the terrain under it is reported (still written), m.
constexpr float MaxHeightAbove = 500.0f;
constexpr float MaxDepthBelow = 100.0f;
// Bits of a cell's flags byte.
constexpr uint8_t CellFlagRoad = 4;
constexpr uint8_t CellFlagHouse = 16;
constexpr uint8_t CellFlagForest = 8;
constexpr uint8_t CellFlagOther = 3;

// One object the file stores, with the model index it was given.
struct StoredObject
{
  using RelocatableTag = void; // a plain pointer and numbers
  Object *_object = nullptr;
  int32_t _model = 0;
};

// Whether the object belongs to the world file (kind 1 or 2).
bool IsStored(const Object *object) { return object && (object->GetKind() == 1 || object->GetKind() == 2); }

bool IsOneOf(const char *value, std::initializer_list<const char *> names)
{
  for (const char *name : names)
    if (std::strcmp(value, name) == 0)
      return true;
  return false;
}

// The entity class name of a model: its file name without folder and extension, spaces as
// '_' (no "Land_" prefix: the class a placed entity is made of).
RefString EntityClassName(const char *model)
{
  const char *base = model;
  for (const char *c = model; *c; c++)
    if (*c == '\\' || *c == '/')
      base = c + 1;
  const char *dot = std::strrchr(base, '.');
  size_t length = dot ? size_t(dot - base) : std::strlen(base);
  char buffer[1024];
  if (length >= sizeof(buffer))
    length = sizeof(buffer) - 1;
  for (size_t i = 0; i < length; i++)
    buffer[i] = base[i] == ' ' ? '_' : base[i];
  buffer[length] = 0;
  return RefString(buffer);
}

} // namespace WorldFileWriterDetail

uint8_t WorldFileCellFlags(const Object *object)
{
  using namespace WorldFileWriterDetail;
  const LODShape *shape = object->GetShape();
  if (!shape)
    return 0;
  if (dynamic_cast<const Road *>(object))
    return CellFlagRoad;
  const char *cls = shape->GetClassName().Text();
  if (std::strcmp(cls, "house") == 0)
    return CellFlagHouse;
  if (std::strcmp(cls, "forest") == 0)
    return CellFlagForest;
  if (std::strcmp(cls, "road") == 0)
  {
    LogLine("Late road detection");
    return 0;
  }
  if (!*cls || IsOneOf(cls, {"bushsoft", "bushhard", "treesoft", "treehard"}))
    return 0;
  return CellFlagOther;
}

namespace WorldFileWriterDetail
{
// The objects of a list that the file stores, by plain ID (equal ones in list order): a
// loaded list is sorted by shape, whose order differs from load to load, and the file of
// a landscape must not.
void StoredObjects(const ObjectListFull *list, AutoArray<Object *> &out)
{
  out.Resize(0);
  for (int32_t i = 0; list && i < list->Size(); i++)
    if (IsStored((*list)[i].GetRef()))
      out.Add((*list)[i].GetRef());
  for (int32_t i = 1; i < out.Size(); i++)
    for (int32_t j = i; j > 0 && out[j - 1]->GetPlainId() > out[j]->GetPlainId(); j--)
    {
      Object *swap = out[j];
      out[j] = out[j - 1];
      out[j - 1] = swap;
    }
}

// The 12 values of an object's matrix in file order: orientation rows, then position.
void MatrixValues(const Matrix4P &frame, float out[12])
{
  const Matrix3P &m = frame.Orientation();
  const Vector3P *rows[4] = {&m.Aside(), &m.Up(), &m.Direction(), &frame.Position()};
  for (int32_t r = 0; r < 4; r++)
    out[r * 3] = rows[r]->x, out[r * 3 + 1] = rows[r]->y, out[r * 3 + 2] = rows[r]->z;
}

// A compressed array of n bytes from values, zeros past its end.
void SaveBytes(SerializeBinStream &f, const AutoArray<uint8_t> &values, int32_t n)
{
  AutoArray<uint8_t> bytes;
  bytes.Resize(n);
  for (int32_t i = 0; i < n; i++)
    bytes[i] = i < values.Size() ? values[i] : 0;
  f.SaveCompressed(bytes.Data(), uint32_t(n));
}

void SaveStream(SerializeBinStream &f, const QOStrStream &block)
{
  if (block.GetLength() > 0)
    f.TransferBinary(const_cast<char *>(block.GetData()), block.GetLength());
}
} // namespace WorldFileWriterDetail

void WorldFileSaveHeader(SerializeBinStream &f, int32_t version, int32_t landRange, int32_t terrainRange,
                         float landGrid)
{
  f.SaveInt(WorldFileMagic);
  f.SaveInt(version);
  f.SaveInt(landRange), f.SaveInt(landRange);
  f.SaveInt(terrainRange), f.SaveInt(terrainRange);
  if (version >= Landscape::FirstStreamingVersion)
    f.Transfer(landGrid);
}

void WorldFileSaveMounts(SerializeBinStream &f, const Vector3P *mounts, int32_t count)
{
  f.SaveInt(count);
  for (int32_t i = 0; i < count; i++)
  {
    Vector3P mount = mounts[i];
    f.Transfer(mount.x), f.Transfer(mount.y), f.Transfer(mount.z);
  }
}

void WorldFileSaveTextureName(SerializeBinStream &f, const char *name, uint8_t separator)
{
  f.SaveString(RefString(name));
  f.TransferBinary(&separator, 1);
}

void WorldFileSaveEntityRecord(SerializeBinStream &f, const char *className, const char *model,
                               const Vector3P &position, int32_t id)
{
  f.SaveString(RefString(className));
  f.SaveString(RefString(model));
  Vector3P p = position;
  f.Transfer(p.x), f.Transfer(p.y), f.Transfer(p.z);
  f.SaveInt(id);
}

void WorldFileSaveObjectRecord(SerializeBinStream &f, int32_t plainId, int32_t model, const float transform[12],
                               bool withFlags, int32_t shapeFlags)
{
  f.SaveInt(plainId);
  f.SaveInt(model);
  for (int32_t i = 0; i < 12; i++)
  {
    float value = transform[i];
    f.Transfer(value);
  }
  if (withFlags && plainId >= 0)
    f.SaveInt(shapeFlags);
}

bool Landscape::SaveWorldFile(const char *name, void (Landscape::*write)(QOStream &out))
{
  QOFStreamChecked out;
  bool saved = name && out.Open(name);
  if (saved)
  {
    (this->*write)(out);
    saved = out.Commit();
  }
  if (!saved)
    ReportLine("Cannot save world '%s'", name ? name : "");
  return saved;
}

bool Landscape::SaveWorld(const char *name) { return SaveWorldFile(name, &Landscape::SaveWorldStream); }

void Landscape::SaveWorldStream(QOStream &out)
{
  SerializeBinStream f(&out);
  SerializeWorld(f, nullptr);
}

bool Landscape::SaveWorldVersion3(const char *name) { return SaveWorldFile(name, &Landscape::SaveWorldVersion3Stream); }

void Landscape::SaveWorldVersion3Stream(QOStream &out)
{
  SerializeBinStream f(&out);
  WriteWorldVersion3(f);
}

void Landscape::AddMount(const Vector3P &position) { _mounts.Add(position); }

void Landscape::SortedMounts(AutoArray<Vector3P> &mounts) const
{
  mounts = _mounts;
  // Highest first; equal heights keep their order.
  for (int32_t i = 1; i < mounts.Size(); i++)
    for (int32_t j = i; j > 0 && mounts[j - 1].y < mounts[j].y; j--)
    {
      Vector3P swap = mounts[j];
      mounts[j] = mounts[j - 1];
      mounts[j - 1] = swap;
    }
}

void Landscape::SaveTextureTable(SerializeBinStream &f, uint8_t separator) const
{
  f.SaveInt(_terrainMaterials.Size());
  for (int32_t i = 0; i < _terrainMaterials.Size(); i++)
  {
    const TexMaterial *material = _terrainMaterials[i].GetRef();
    WorldFileSaveTextureName(f, material ? material->GetName().Text() : "", separator);
  }
}

void Landscape::CollectModelNames(AutoArray<RefString> &models)
{
  models.Clear();
  AutoArray<Object *> stored;
  for (int32_t x = 0; x < _landRange; x++)
    for (int32_t z = 0; z < _landRange; z++)
    {
      ObjectListLock lock = LockObjectList(x, z, LockLoad);
      WorldFileWriterDetail::StoredObjects(lock.GetList(), stored);
      for (const Object *object : stored)
      {
        RefString model = object->GetShape() ? object->GetShape()->GetName() : RefString();
        bool known = false;
        for (int32_t m = 0; m < models.Size() && !known; m++)
          known = models[m] == model;
        if (!known)
          models.Add(model);
      }
    }
}

int32_t Landscape::ModelIndex(const AutoArray<RefString> &models, const Object *object)
{
  RefString model = object->GetShape() ? object->GetShape()->GetName() : RefString();
  for (int32_t m = 0; m < models.Size(); m++)
    if (models[m] == model)
      return m;
  return -1;
}

void Landscape::SaveWorldBody(SerializeBinStream &f)
{
  using namespace WorldFileWriterDetail;
  f.SetUseLZO(true); // the version is above 22
  WorldFileSaveHeader(f, StreamingVersion, _landRange, _terrainRange, _landGrid);
  _cellInfo.SerializeRoot(f);
  _envTypes.SerializeRoot(f);
  AutoArray<Vector3P> mounts;
  SortedMounts(mounts);
  WorldFileSaveMounts(f, mounts.Data(), mounts.Size());
  _textureIndex.SerializeRoot(f);
  // Grids a landscape built in code does not have are written as zeros of the full size:
  // the reader takes that size whatever the grid holds.
  const int32_t vertices = _terrainRange * _terrainRange;
  SaveBytes(f, _clutterCoverage, vertices);
  SaveBytes(f, _clutterTypes, vertices);
  f.SaveCompressed(_heights.Data(), uint32_t(vertices) * 4);
  SaveTextureTable(f, 0);

  // Model names and entity records, in one pass over the stored objects.
  AutoArray<RefString> models;
  CollectModelNames(models);
  f.SaveInt(models.Size());
  for (const RefString &model : models)
    f.SaveString(model);
  // A config without vehicle classes (the content generator's) stores no entities.
  ParamEntryHandle vehicles = GetGameConfig().FindEntry("CfgVehicles");
  QOStrStream entities;
  int32_t entityCount = 0;
  AutoArray<Object *> stored;
  {
    SerializeBinStream e(&entities);
    for (int32_t x = 0; x < _landRange; x++)
      for (int32_t z = 0; z < _landRange; z++)
      {
        ObjectListLock lock = LockObjectList(x, z, LockLoad);
        StoredObjects(lock.GetList(), stored);
        for (Object *object : stored)
        {
          if (!object->GetShape())
            continue;
          const LODShape *shape = object->GetShape();
          RefString className = EntityClassName(shape->GetName().Text());
          const char *cls = shape->GetClassName().Text();
          ParamEntryHandle entry = vehicles.GetEntry() ? vehicles->FindEntry(className.Text()) : ParamEntryHandle();
          if (entry.GetEntry() && entry->IsClass())
          {
            if (!*cls)
            {
              ReportLine("Class %s exists, but there is no property class in %s", className.Text(),
                         shape->GetName().Text());
              continue;
            }
            if (IsOneOf(cls, {"bushsoft", "bushhard", "treesoft", "treehard"}))
              continue;
            WorldFileSaveEntityRecord(e, className.Text(), shape->GetName().Text(), object->WorldPosition(),
                                      object->GetObjectId());
            entityCount++;
          }
          else if (IsOneOf(cls, {"house", "church", "vehicle", "tower"}))
            ReportLine("%s: %s, config class '%s' missing", shape->GetName().Text(), cls, className.Text());
        }
      }
  }
  f.SaveInt(entityCount);
  SaveStream(f, entities);

  // The objects block and its offset index, cell by cell in the index's order.
  QOStrStream objects;
  QuadTree<int32_t> offsets;
  offsets.Dim(_landRange, _landRange);
  offsets.Fill(-1);
  AutoArray<uint8_t> cellFlags;
  cellFlags.Resize(_landRange * _landRange);
  int32_t highest = 0;
  {
    SerializeBinStream o(&objects);
    for (int32_t x = 0, z = 0; x < offsets.GetSideX();)
    {
      if (IsInsideLand(x, z))
      {
        offsets.Set(x, z, int32_t(objects.GetLength()));
        uint8_t flags = 0;
        ObjectListLock lock = LockObjectList(x, z, LockLoad);
        const ObjectListFull *list = lock.GetList();
        for (int32_t i = 0; list && i < list->Size(); i++)
          if (const Object *object = (*list)[i].GetRef())
            flags |= WorldFileCellFlags(object);
        StoredObjects(list, stored);
        for (Object *object : stored)
        {
          Matrix4P frame = object->GetFrame();
          const Vector3P &p = frame.Position();
          float surface = SurfaceY(p.x, p.z);
          RefString model = object->GetShape() ? object->GetShape()->GetName() : RefString();
          if (p.y > surface + MaxHeightAbove || p.y < surface - MaxDepthBelow)
            ReportLine("%d:%s - Bad position %g,%g,%g (surface %.1f)", int(object->GetPlainId()), model.Text(),
                       double(p.x), double(p.y), double(p.z), double(surface));
          float transform[12];
          MatrixValues(frame, transform);
          WorldFileSaveObjectRecord(o, object->GetPlainId(), ModelIndex(models, object), transform, true,
                                    object->GetShape() ? object->GetShape()->_remarks : DefaultShapeFlags);
          highest = object->GetPlainId() > highest ? object->GetPlainId() : highest;
        }
        cellFlags[x + z * _landRange] = flags;
      }
      offsets.Next(x, z);
    }
  }
  // The map-object block stays empty until the map-object lists are built: every cell
  // starts at 0.
  QuadTree<int32_t> mapOffsets;
  mapOffsets.Dim(_landRange, _landRange);
  mapOffsets.Fill(0);

  offsets.SerializeRoot(f);
  f.SaveInt(int32_t(objects.GetLength()));
  mapOffsets.SerializeRoot(f);
  f.SaveInt(0);
  f.SaveCompressed(cellFlags.Data(), uint32_t(cellFlags.Size()));
  AutoArray<uint8_t> none;
  SaveBytes(f, none, vertices);
  f.SaveInt(highest);
  QOStrStream roads;
  if (_roadNet)
  {
    SerializeBinStream r(&roads);
    _roadNet->SerializeBin(r);
  }
  f.SaveInt(int32_t(roads.GetLength()));
  SaveStream(f, roads);
  SaveStream(f, objects);
}

void Landscape::WriteWorldVersion3(SerializeBinStream &f)
{
  using namespace WorldFileWriterDetail;
  LogLine("No longer supported");
  if (f.IsLoading())
    return;
  f.SetUseLZO(false);
  WorldFileSaveHeader(f, ResidentVersion, _landRange, _terrainRange, _landGrid);
  const int32_t cells = _landRange * _landRange;
  AutoArray<int32_t> words;
  AutoArray<uint8_t> env;
  AutoArray<int16_t> textures;
  words.Resize(cells), env.Resize(cells), textures.Resize(cells);
  for (int32_t z = 0; z < _landRange; z++)
    for (int32_t x = 0; x < _landRange; x++)
    {
      // The old packing: bits 0 to 3 stay, bits 3 and up also move up by one.
      uint32_t c = _cellInfo.Get(x, z);
      words[x + z * _landRange] = int32_t(((c << 1) & ~0xFu) | (c & 0xFu));
      env[x + z * _landRange] = _envTypes.Get(x, z);
      textures[x + z * _landRange] = int16_t(_textureIndex.Get(x, z));
    }
  f.SaveCompressed(words.Data(), uint32_t(cells) * 4);
  f.SaveCompressed(env.Data(), uint32_t(cells));
  AutoArray<Vector3P> mounts;
  SortedMounts(mounts);
  WorldFileSaveMounts(f, mounts.Data(), mounts.Size());
  f.SaveCompressed(textures.Data(), uint32_t(cells) * 2);
  AutoArray<int32_t> zeros;
  zeros.Resize(cells);
  for (int32_t i = 0; i < cells; i++)
    zeros[i] = 0;
  f.SaveCompressed(zeros.Data(), uint32_t(cells) * 4);
  f.SaveCompressed(_heights.Data(), uint32_t(_terrainRange * _terrainRange) * 4);
  SaveTextureTable(f, 1);
  AutoArray<RefString> models;
  CollectModelNames(models);
  f.SaveInt(models.Size());
  for (const RefString &model : models)
    f.SaveString(model);
  AutoArray<Object *> stored;
  for (int32_t x = 0; x < _landRange; x++)
    for (int32_t z = 0; z < _landRange; z++)
    {
      ObjectListLock lock = LockObjectList(x, z, LockLoad);
      StoredObjects(lock.GetList(), stored);
      for (Object *object : stored)
      {
        float transform[12];
        MatrixValues(object->GetFrame(), transform);
        WorldFileSaveObjectRecord(f, object->GetPlainId(), ModelIndex(models, object), transform, false, 0);
      }
    }
  f.SaveInt(-1);
}
