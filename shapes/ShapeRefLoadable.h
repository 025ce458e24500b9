// Streamed levels: a level of a binarized model file that is not read with the shape. Its
// reference remembers where the level's record lies in the file and the few values scene
// code asks of every level, builds the level when the shape bank first takes it into use,
// and lets it go when the bank needs the memory.
#pragma once

#include "shapes/ShapeRef.h"

#include <cstdint>

class LODShape;
class QFBankPointer;
class SerializeBinStream;

// The summary of a streamed level, as the file stores it outside the level's record.
struct LevelSummary
{
  int32_t _faceCount = 0;
  int32_t _color = 0;
  int32_t _special = 0;
  int32_t _orHints = 0;
  bool _hasBoneMapping = false;
};

class ShapeRefLoadable : public ShapeRefManaged
{
public:
  // A level still on disk: its record is levelPart of the file; the summary is read from
  // f at its position (version 39 on with its bone-mapping byte; before, hasSkeleton
  // stands for it). shape is not counted.
  ShapeRefLoadable(QFBankPointer *levelPart, LODShape *shape, int32_t levelIndex, SerializeBinStream &f,
                   int32_t version, bool lzo, bool hasSkeleton);
  // A reference around a level already in memory; the summary comes from the level.
  static Ref<ShapeRefLoadable> FromLevel(QFBankPointer *levelPart, LODShape *shape, int32_t levelIndex,
                                         Shape *level, int32_t version, bool lzo);
  // Releases the level part.
  ~ShapeRefLoadable() override;

  // Answered from the summary, so that they work while the level is not loaded.
  int32_t NFaces() const override { return _summary._faceCount; }
  int32_t Special() const override { return _summary._special; }
  int32_t OrHints() const override { return _summary._orHints; }
  uint32_t Color() const override { return uint32_t(_summary._color); }
  bool HasBoneMapping() const override { return _summary._hasBoneMapping; }
  bool IsLoaded() const override { return _level.NotNull(); }
  // Asks for the record to be read ahead and offers its proxies to the shape's handlers;
  // true when the data is ready and every handler accepted. With loadNow an unused
  // reference is loaded at once and left waiting on the bank's list.
  bool Request(bool loadNow) override;
  // Builds the level from its record (geometry stays in the file behind a load source).
  void Load() override;
  // Tells the handlers the level goes, and lets it go.
  void Unload() override;
  // The loaded level's bytes without its faces.
  int32_t GetMemoryUsed() const override;

  // Whether the summary was read without running past the data.
  bool SummaryRead() const { return _summaryRead; }

private:
  ShapeRefLoadable(QFBankPointer *levelPart, LODShape *shape, int32_t levelIndex, int32_t version,
                   bool lzo);

  LevelSummary _summary;
  Ref<QFBankPointer> _levelPart; // the whole level record
  int32_t _version;              // the file's version
  bool _lzo;                     // compressed arrays use LZO1X
  LODShape *_shape;    // the owning shape (not counted)
  int32_t _levelIndex;           // the level's index in the shape
  bool _summaryRead = true;
};
