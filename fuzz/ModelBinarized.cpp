// Fuzz target for binarized model files: the bytes are read as a model file with the
// fatal report captured, then every level of the loaded shape is used. A read never leaves
// the data, a refused or damaged file is reported with the file's name and leaves the
// shape with one empty level, and every loaded level holds counts that agree.
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/FuzzCheck.h"

#include <cstdint>
#include <string>

namespace ModelBinarizedFuzz
{

void CheckLevel(const Shape &level)
{
  FuzzCheck(level.CheckCounts());
  int32_t bytes = level.Faces().StreamLength();
  const FaceData *faces = level.Faces().GetData();
  int32_t count = 0;
  for (int32_t offset = 0; faces && offset < bytes; offset = faces->NextFace(offset), count++)
    for (int32_t i = 0; i < faces->FaceSize(offset); i++)
      FuzzCheck(faces->FaceVertex(offset, i) < level.NVertex());
  FuzzCheck(count == level.NFaces());
  for (int32_t i = 0; i < level.NSections(); i++)
    FuzzCheck(level.GetSection(i)._beg >= 0 && level.GetSection(i)._end <= bytes);
}

void ReadModel(const std::string &bytes)
{
  CaptureAppFrame frame;
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  shape->SetName("fuzz\\model.p3d");
  QIStrStream in(bytes.data(), bytes.size());
  bool binarized = shape->LoadBinarized(in);
  FuzzCheck(in.TellG() <= int64_t(bytes.size()));
  if (!binarized)
    return;
  for (const std::string &line : frame.Fatals())
    FuzzCheck(line.find("'fuzz\\model.p3d'") != std::string::npos);
  if (!frame.Fatals().empty())
    FuzzCheck(shape->NLevels() == 1 && shape->Level(0) && shape->Level(0)->NVertex() == 0);
  FuzzCheck(shape->NLevels() >= 0 && shape->NLevels() <= LODShape::MaxLevels);
  FuzzCheck(shape->_shadowLevel >= 0 && shape->_shadowLevel <= shape->NLevels());
  for (int32_t i = 0; i < shape->NLevels(); i++)
    if (const Shape *level = shape->Level(i))
      CheckLevel(*level);
}

} // namespace ModelBinarizedFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  ModelBinarizedFuzz::ReadModel(std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
