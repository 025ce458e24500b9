// Fuzz target for editable model files: the bytes are read as a model (the fatal report of
// a file without header captured), and every level that loads holds counts that agree and
// faces whose vertices exist. A failed load leaves one empty level, and every fatal line
// names the file.
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/FuzzCheck.h"

#include <cstdint>
#include <string>

namespace ModelEditableFuzz
{

void CheckEditableLevel(const Shape &level)
{
  FuzzCheck(level.CheckCounts());
  int32_t bytes = level.Faces().StreamLength();
  const FaceData *faces = level.Faces().GetData();
  int32_t count = 0;
  for (int32_t offset = 0; faces && offset < bytes; offset = faces->NextFace(offset), count++)
  {
    FuzzCheck(faces->FaceSize(offset) <= 4);
    for (int32_t i = 0; i < faces->FaceSize(offset); i++)
      FuzzCheck(faces->FaceVertex(offset, i) < level.NVertex());
  }
  FuzzCheck(count == level.NFaces());
  FuzzCheck(level._vertexToPoint.Size() == 0 || level._vertexToPoint.Size() == level.NVertex());
  for (int32_t i = 0; i < level.NSections(); i++)
    FuzzCheck(level.GetSection(i)._beg >= 0 && level.GetSection(i)._end <= bytes);
}

void ReadEditableModel(const std::string &bytes)
{
  CaptureAppFrame frame;
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  QIStrStream in(bytes.data(), bytes.size());
  bool loaded = shape->LoadFromStream(in, RefString("fuzz\\model.p3d"), false, 55, nullptr);
  FuzzCheck(in.TellG() <= int64_t(bytes.size()));
  FuzzCheck(shape->NLevels() >= 0 && shape->NLevels() <= LODShape::MaxLevels);
  if (!loaded)
    FuzzCheck(shape->NLevels() == 1 && shape->Level(0) && shape->Level(0)->NVertex() == 0);
  for (int32_t i = 0; i < shape->NLevels(); i++)
    if (const Shape *level = shape->Level(i))
      CheckEditableLevel(*level);
  for (const std::string &line : frame.Fatals())
    FuzzCheck(line.find("fuzz\\model.p3d") != std::string::npos);
}

} // namespace ModelEditableFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  ModelEditableFuzz::ReadEditableModel(std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
