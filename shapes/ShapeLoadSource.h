// Geometry sources of levels: a level of a binarized model file that is not kept in memory
// reads its faces and vertices again from the file whenever the shape bank locks its
// geometry. IShapeLoadSource is the interface; ShapeLoadSourceQFStreamB reads the two
// blocks from file parts of the model file.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class LODShape;
class QFBankPointer;
class Shape;
class Skeleton;

class IShapeLoadSource : public RefCount
{
public:
  // Reads the level's vertex data and faces (synchronously).
  virtual void Load(Shape &level) = 0;
  // Asks the file server to read the level's data ahead; true when it is ready.
  virtual bool Request(Shape &level) = 0;
  // A name for messages.
  virtual RefString GetDebugName() const = 0;
  // The skeleton the level's bones refer to, or null.
  virtual Skeleton *GetSkeleton() const = 0;
};

// The face block and the vertex block of a level record, as parts of the model file.
class ShapeLoadSourceQFStreamB : public IShapeLoadSource
{
public:
  // vertexPart begins at the vertex block's size field; shape is not counted.
  ShapeLoadSourceQFStreamB(QFBankPointer *vertexPart, QFBankPointer *facePart, LODShape *shape, int32_t version,
                           bool lzo);
  // Releases the face part, then the vertex part.
  ~ShapeLoadSourceQFStreamB() override;

  // The vertex block, then the face block.
  void Load(Shape &level) override;
  // The vertex part ahead, and the face part once the vertex part is ready.
  bool Request(Shape &level) override;
  // The vertex part's file name, "<null>" without one.
  RefString GetDebugName() const override;
  Skeleton *GetSkeleton() const override;

private:
  Ref<QFBankPointer> _vertexPart; // from the vertex block's size field to its end
  Ref<QFBankPointer> _facePart;   // the face block
  LODShape *_shape;               // the owning shape (not counted)
  int32_t _version;               // the file's version
  bool _lzo;                      // compressed arrays use LZO1X
};
