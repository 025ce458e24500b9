// The shape bank: models shared by (file name, load flags) through a table of weak links,
// the list of streamed levels whose data it may release while nobody uses them, and the list
// of idle bank-managed level references.
// Stand-in: the bank keeps no idle shapes (a released named shape is deleted) and frees level data and
// references only when asked to (FreeOneLevel, FreeOneReference; it is not yet a memory user of the
// free-on-demand list).
#pragma once

#include "core/Links.h"
#include "core/Lists.h"
#include "core/MapStringToClass.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class LODShape;
class LODShapeWithShadow;
class Shape;
class ShapeRefManaged;

// The key of a banked shape: its name (the shared string block itself) and load flags.
struct ShapeBankKey
{
  const RefStringData *_block = nullptr; // identity of the name
  const char *_text = "";               // the name, for the hash
  int32_t _flags = 0;
};

// How the name table sees its weak links.
struct ShapeBankTraits
{
  using KeyType = ShapeBankKey;
  static ShapeBankKey GetKey(const LLink<LODShapeWithShadow> &link);
  // h = h * 33 + c over the name's bytes, modulo the bucket count.
  static uint32_t CalculateHashValue(const ShapeBankKey &key, int32_t buckets) { return StringHash(key._text, buckets); }
  static int CmpKey(const ShapeBankKey &a, const ShapeBankKey &b)
  {
    return a._block == b._block && a._flags == b._flags ? 0 : 1;
  }
};

class ShapeBank
{
public:
  ShapeBank()
  {
    _geometryList.InitHead();
    _referenceList.InitHead();
  }

  // The shape of the file name (lower-cased) and flags (bit 0: turned by 180 degrees),
  // loaded from its file when the bank has none; null when the file cannot be opened or the
  // name could leave the content folders.
  Ref<LODShapeWithShadow> New(const char *name, int32_t flags);
  // Puts a named shape into the table under (its name, its remarks).
  void AddShape(LODShapeWithShadow *shape);
  // Takes the entry (name, flags) out of the table; true when one was removed.
  bool Remove(const RefString &name, int32_t flags);
  // Number of entries in the table, and its bucket count.
  int32_t Count() const { return _table.ItemCount(); }
  int32_t BucketCount() const { return _table.BucketCount(); }
  // A named shape's last reference went: the bank decides; it keeps nothing yet.
  void Release(LODShapeWithShadow *shape);

  // Geometry uses of a level read on demand: the first use takes it off the release list,
  // the last puts it back with its size (stream bytes + 32 per vertex).
  void LockLevel(Shape *level);
  void UnlockLevel(Shape *level);
  // Takes a level off the release list for good.
  void ForgetLevel(Shape *level);
  // Releases the geometry of the oldest level on the release list; returns its bytes, 0
  // when the list is empty.
  int32_t FreeOneLevel();
  // Bytes of the levels on the release list, and the age stamp the next one gets.
  int64_t GetGeometryBytes() const { return _geometryBytes; }
  int32_t GetAgeStamp() const { return _ageStamp; }

  // Idle managed references: taking one into use takes it off the release list, or loads
  // its level when it is not on the list and not loaded.
  void TakeReference(ShapeRefManaged *ref);
  // Appends an idle reference to the release list with its GetMemoryUsed bytes.
  void StoreReference(ShapeRefManaged *ref);
  // Takes a reference off the release list for good (nothing when it is not there).
  void ForgetReference(ShapeRefManaged *ref);
  // Unloads the oldest idle reference; returns its bytes, 0 when the list is empty.
  int32_t FreeOneReference();
  // Bytes of the references on the release list.
  int64_t GetReferenceBytes() const { return _referenceBytes; }

  // Prepares a level's engine data for drawing; the server's engine makes none.
  void PrepareLevelForDrawing(Shape *level, bool flag) { (void)level, (void)flag; }

  // The bytes the bank counts for a shape: its loaded levels with their faces, and its
  // convex-component lists, each list counted once.
  static int64_t ShapeMemoryUsed(const LODShape &shape);

private:
  MapStringToClass<LLink<LODShapeWithShadow>, LLinkArray<LODShapeWithShadow>, ShapeBankTraits> _table;
  TLinkBidir<0> _geometryList; // levels whose data may be released, oldest first
  int64_t _geometryBytes = 0;
  TLinkBidir<0> _referenceList; // idle managed level references, oldest first
  int64_t _referenceBytes = 0;
  int32_t _ageStamp = 0;
};

// The program's shape bank.
ShapeBank &GShapeBank();

// Frees the shapes that nothing uses any more.
void ShapeBankCleanUnused();
// Releases the scene's core shapes and lets the shape bank free its shapes.
void ReleaseCoreShapes();
