// The shape bank: every model shared by (lower-case file name, load flags) through a table of
// weak links, and the program's manager of shape memory: three free-on-demand groups
// ("Geometries": idle streamed level geometry, "ShapeLevels": idle managed level references,
// "LODShapes": idle models nobody refers to) whose oldest items go first when memory is short.
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/Links.h"
#include "core/MemoryFreeOnDemand.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "shapes/FrameAgedList.h"

#include <cstdint>

class LODShape;
class LODShapeWithShadow;
class Shape;
class ShapeRefManaged;

// The adaptors through which one owner is three free-on-demand users: each forwards the
// operations of its group to six operations of its own name.
class MHInstanceGeom : public MemoryFreeOnDemandHelper
{
public:
  uint32_t FreeOneItem() override { return GeometriesReleaseOne(); }
  float Priority() override { return GeometriesPriority(); }
  RefString GetDebugName() override { return RefString(GeometriesName()); }
  uint32_t MemoryControlled() override { return GeometriesBytesHeld(); }
  uint32_t BytesUsedRecently() override { return GeometriesBytesUsedRecently(); }
  void StartFrame() override { GeometriesStartFrame(); }

  virtual uint32_t GeometriesReleaseOne() = 0;
  virtual float GeometriesPriority() = 0;
  virtual const char *GeometriesName() = 0;
  virtual uint32_t GeometriesBytesHeld() = 0;
  virtual uint32_t GeometriesBytesUsedRecently() = 0;
  virtual void GeometriesStartFrame() = 0;
};

class MHInstanceShape : public MemoryFreeOnDemandHelper
{
public:
  uint32_t FreeOneItem() override { return LevelsReleaseOne(); }
  float Priority() override { return LevelsPriority(); }
  RefString GetDebugName() override { return RefString(LevelsName()); }
  uint32_t MemoryControlled() override { return LevelsBytesHeld(); }
  uint32_t BytesUsedRecently() override { return LevelsBytesUsedRecently(); }
  void StartFrame() override { LevelsStartFrame(); }

  virtual uint32_t LevelsReleaseOne() = 0;
  virtual float LevelsPriority() = 0;
  virtual const char *LevelsName() = 0;
  virtual uint32_t LevelsBytesHeld() = 0;
  virtual uint32_t LevelsBytesUsedRecently() = 0;
  virtual void LevelsStartFrame() = 0;
};

class MHInstanceLODShape : public MemoryFreeOnDemandHelper
{
public:
  uint32_t FreeOneItem() override { return ShapesReleaseOne(); }
  float Priority() override { return ShapesPriority(); }
  RefString GetDebugName() override { return RefString(ShapesName()); }
  uint32_t MemoryControlled() override { return ShapesBytesHeld(); }
  uint32_t BytesUsedRecently() override { return ShapesBytesUsedRecently(); }
  void StartFrame() override { ShapesStartFrame(); }

  virtual uint32_t ShapesReleaseOne() = 0;
  virtual float ShapesPriority() = 0;
  virtual const char *ShapesName() = 0;
  virtual uint32_t ShapesBytesHeld() = 0;
  virtual uint32_t ShapesBytesUsedRecently() = 0;
  virtual void ShapesStartFrame() = 0;
};

// The key of a banked shape: the interned name's block (identity) and the load flags.
struct ShapeBankKey
{
  const RefStringData *_name = nullptr; // null for the empty name
  const char *_text = "";              // the name's characters, for the hash
  int32_t _flags = 0;

  bool operator==(const ShapeBankKey &other) const { return _name == other._name && _flags == other._flags; }
};

// The names of the kinds of special levels (0 "MemoryLevel" ... 12 "Visual"); "" for others.
const char *GetSpecialLevelName(int32_t kind);

class ShapeBank : public MHInstanceGeom, public MHInstanceShape, public MHInstanceLODShape
{
public:
  // Load flags that the bank acts on (all bits are part of the key).
  static constexpr int32_t FlagReversed = 0x1;  // loaded turned by 180 degrees
  static constexpr int32_t FlagShadow = 0x2;    // may cast shadows (without it: special 0x20)
  static constexpr int32_t FlagNoAnimation = 0x10; // the animation kind becomes 0
  // The bucket count of an empty table; a bucket holds 16 links on average before the table
  // grows.
  static constexpr int32_t DefaultBucketCount = 15;
  static constexpr int32_t LinksPerBucket = 16;

  // The table empty, the three lists empty, the three groups registered (Geometries,
  // ShapeLevels, LODShapes).
  ShapeBank();
  // Unlinks the listed items without releasing them and leaves the free-on-demand list.
  ~ShapeBank() override;
  ShapeBank(const ShapeBank &) = delete;
  ShapeBank &operator=(const ShapeBank &) = delete;

  // --- Lookup and creation ---
  // The shape of the file name (any case: lower-cased) and flags, revived from the idle
  // models or loaded from its file and entered in the table. Null for an empty name, for a
  // name that is not a safe content path (with a report line) and for a file that cannot be
  // opened (the loader reports it).
  Ref<LODShapeWithShadow> New(const char *name, int32_t flags);
  // The banked shape of the name exactly as given and flags, or null; an idle shape stays
  // idle.
  LODShapeWithShadow *Find(const char *name, int32_t flags);
  // New without waiting: true with out set when the shape is banked or its file is read
  // (or missing, out then null); false while the file is still being read (ask again).
  // Unsafe names are reported, answer true and leave out null.
  bool Preload(int32_t priority, const char *name, int32_t flags, Ref<LODShapeWithShadow> &out);
  // Enters a named shape under (its name, its remarks as flags), replacing an entry of the
  // same key; empty names are not entered.
  void AddShape(LODShapeWithShadow *shape);
  // Takes the entry (name, flags) out of the table; true when one was removed. The shape
  // is deleted at its last release from then on.
  bool Remove(const RefString &name, int32_t flags);
  // Links in the table, and its bucket count.
  int32_t Count() const { return _count; }
  int32_t BucketCount() const { return _bucketCount; }
  // Calls func(link) for every live link, bucket by bucket, until it answers true (then
  // true); starts again when the table is rebuilt meanwhile, walks a bucket again when its
  // size changed, stops (false) when the table is cleared.
  template <class Func> bool ForEachShape(Func &&func);

  // --- Level geometry (streamed levels) ---
  // Adds a geometry use: the first one takes an idle level off the Geometries list, or
  // reads its geometry from its load source. Nothing for levels without a source or while
  // the engine keeps geometry itself.
  void LockLevel(Shape *level);
  // Gives a use back; the last one lists the level with 32 bytes a vertex plus its faces.
  void UnlockLevel(Shape *level);
  // An idle listed level leaves the list and its geometry is unloaded (after a vertex
  // buffer was made from it); nothing for others.
  void DropLevelGeometry(Shape *level);
  // The level leaves the Geometries list without unloading (nothing when not listed).
  void RemoveLevelGeometry(Shape *level);

  // --- Managed level references (hooks of ShapeRefManaged) ---
  // First lock: a listed reference leaves the list; another is loaded when it is not.
  // Answers whether the level is loaded.
  bool UseLevelRef(ShapeRefManaged *ref);
  // Last unlock: the reference is listed with its own memory size.
  void AddLevelRef(ShapeRefManaged *ref);
  // The reference leaves the ShapeLevels list, nothing loaded or unloaded.
  void RemoveLevelRef(ShapeRefManaged *ref);

  // --- Idle models ---
  // A banked shape whose last reference went: listed with its cached memory size, alive.
  void AddIdleShape(LODShapeWithShadow *shape);

  // --- Whole bank ---
  // Releases every listed item: Geometries, then ShapeLevels, then LODShapes.
  void ClearCache();
  // Shrinks the table, then recomputes each shape's vertex-buffer kind (keeping the loading
  // display alive).
  void RefreshShapes();
  // Shut-down: the table is cleared (its shapes are deleted at their last release from
  // then on), then ClearCache.
  void ShutDown();
  // The groups' lists (read-only, for diagnostics and tests).
  const FrameAgedList &Geometries() const { return _geometries; }
  const FrameAgedList &ShapeLevels() const { return _shapeLevels; }
  const FrameAgedList &LODShapes() const { return _lodShapes; }
  // Memory of the non-streamed levels of all banked shapes by special-level kind (13
  // kinds, sums[13] the whole); answers the bytes of streamed levels.
  int64_t MemoryStatistics(int64_t sums[14]);

  // Prepares a level's engine data for drawing; the server's engine makes none.
  void PrepareLevelForDrawing(Shape *level, bool flag) { (void)level, (void)flag; }

  // --- The three groups (free-on-demand operations) ---
  uint32_t GeometriesReleaseOne() override;
  float GeometriesPriority() override { return 0.3f; }
  const char *GeometriesName() override { return "Geometries"; }
  uint32_t GeometriesBytesHeld() override { return _geometries.BytesHeld(); }
  uint32_t GeometriesBytesUsedRecently() override { return _geometries.BytesUsedRecently(); }
  void GeometriesStartFrame() override { _geometries.StartFrame(); }

  uint32_t LevelsReleaseOne() override;
  float LevelsPriority() override { return 0.4f; }
  const char *LevelsName() override { return "ShapeLevels"; }
  uint32_t LevelsBytesHeld() override { return _shapeLevels.BytesHeld(); }
  uint32_t LevelsBytesUsedRecently() override { return _shapeLevels.BytesUsedRecently(); }
  void LevelsStartFrame() override { _shapeLevels.StartFrame(); }

  uint32_t ShapesReleaseOne() override;
  float ShapesPriority() override { return 0.06f; }
  const char *ShapesName() override { return "LODShapes"; }
  uint32_t ShapesBytesHeld() override { return _lodShapes.BytesHeld(); }
  uint32_t ShapesBytesUsedRecently() override { return _lodShapes.BytesUsedRecently(); }
  void ShapesStartFrame() override { _lodShapes.StartFrame(); }

private:
  using Bucket = LLinkArray<LODShapeWithShadow>;

  // The key of a live link's shape.
  static ShapeBankKey KeyOf(LODShapeWithShadow *shape);
  // The live link of key, or null. Entries of destroyed shapes that the walk passes are
  // dropped (logged once each).
  LLink<LODShapeWithShadow> *Lookup(const ShapeBankKey &key);
  // Drops the dead links of a bucket, logging each once; answers how many went.
  int32_t DropDeadLinks(Bucket &bucket);
  // Enters a live shape under key (replacing an equal key's link), growing the table.
  void Insert(LODShapeWithShadow *shape, const ShapeBankKey &key);
  // Rebuilds the table with buckets buckets (dead links dropped).
  void Rebuild(int32_t buckets);
  // Rebuilds the table smaller when it holds far fewer links than its buckets could.
  void Shrink();
  // Empties the table (every bucket freed, bucket count 15); live shapes leave the bank.
  void ClearTable();
  // Appends a link to a bucket whose capacity doubles from 1.
  static void AppendToBucket(Bucket &bucket, LODShapeWithShadow *shape);
  // A lower-case, interned model name from outside; false (reported) when it is not a safe
  // content path, false silently when it is empty.
  static bool BankName(const char *name, InternedString &out);

  FrameAgedList _shapeLevels; // idle managed level references
  FrameAgedList _geometries;  // idle streamed level geometry
  FrameAgedList _lodShapes;   // idle banked models (reference count 0)
  AutoArray<Bucket> _buckets; // empty until the first insertion
  int32_t _bucketCount = DefaultBucketCount;
  int32_t _count = 0; // links in the table
};

template <class Func> bool ShapeBank::ForEachShape(Func &&func)
{
  int32_t b = 0;
  while (b < _bucketCount && _buckets.Size() > 0)
  {
    _count -= DropDeadLinks(_buckets[b]);
    bool restart = false;
    for (int32_t i = 0; i < _buckets[b].Size();)
    {
      int32_t buckets = _bucketCount;
      int32_t size = _buckets[b].Size();
      // A copy: the call may grow the bucket and move its links.
      LLink<LODShapeWithShadow> link = _buckets[b][i];
      if (func(link))
        return true;
      if (_buckets.Size() == 0)
        return false;
      if (_bucketCount != buckets)
      {
        restart = true;
        break;
      }
      i = _buckets[b].Size() != size ? 0 : i + 1;
    }
    b = restart ? 0 : b + 1;
  }
  return false;
}

// The program's shape bank.
ShapeBank &GShapeBank();

// The shape bank's clean-up: every idle model nobody uses any more is destroyed.
void ShapeBankCleanUnused();
// Releases the scene's core shapes and shuts the shape bank down (its table cleared, every
// idle item released).
void ReleaseCoreShapes();
