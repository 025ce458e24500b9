// Fuzz target for binarized model files: the bytes are written as a model file and read
// with the fatal report captured, then every level the file keeps on disk is locked with
// its geometry, and the shape is written again. A read never leaves the data, a refused or
// damaged file or level is reported with the file's name (a damaged file leaves the shape
// with one empty level), and every loaded level holds counts that agree.
#include "files/QIStream.h"
#include "files/QOFStream.h"
#include "files/QOStream.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeRef.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/FuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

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

// A folder of this process's own in the working folder, for the file the levels stream
// from; removed at exit (the name is plain storage, still there when exit runs).
const char *ModelFolder()
{
  static char folder[64] = "";
  if (!folder[0])
  {
    std::snprintf(folder, sizeof folder, "modelbinarized%d", int(getpid()));
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::atexit([] {
      std::error_code ignoredAtExit;
      std::filesystem::remove_all(folder, ignoredAtExit);
    });
  }
  return folder;
}

// Uses every level the file kept on disk: the record, then the geometry.
void StreamLevels(LODShapeWithShadow &shape)
{
  ShapeBank &bank = GShapeBank();
  for (int32_t i = 0; i < shape.NLevels(); i++)
  {
    ShapeRef *ref = shape.LevelRef(i);
    ShapeRefManaged *managed = ref ? ref->GetManaged() : nullptr;
    if (!managed)
      continue;
    ref->Request(false);
    ref->Lock();
    if (Shape *level = ref->GetLevel())
    {
      bank.LockLevel(level);
      CheckLevel(*level);
      bank.UnlockLevel(level);
      bank.RemoveLevelGeometry(level);
    }
    ref->Unlock();
    bank.RemoveLevelRef(managed);
  }
}

void ReadModel(const std::string &bytes)
{
  CaptureAppFrame frame;
  const std::string file = std::string(ModelFolder()) + "/model.p3d", name = std::string(ModelFolder()) + "\\model.p3d";
  {
    QOFStream out;
    out.Open(file.c_str());
    out.Write(bytes.data(), bytes.size());
    out.Close();
  }
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  shape->SetName(name.c_str());
  QIStrStream in(bytes.data(), bytes.size());
  bool binarized = shape->LoadBinarized(in);
  FuzzCheck(in.TellG() <= int64_t(bytes.size()));
  if (!binarized)
    return;
  const std::string quoted = "'" + name + "'";
  // A damaged file leaves the failure state (one empty level); a damaged level the file
  // keeps on disk (read already while the load settles the special levels) is left empty
  // and the shape goes on.
  bool damaged = !frame.Fatals().empty();
  bool failed = shape->NLevels() == 1 && shape->Level(0) && shape->Level(0)->NVertex() == 0 &&
                !shape->LevelRef(0)->GetManaged();
  bool streamed = false;
  for (int32_t i = 0; i < shape->NLevels(); i++)
    streamed = streamed || (shape->LevelRef(i) && shape->LevelRef(i)->GetManaged());
  if (damaged)
    FuzzCheck(failed || streamed);
  FuzzCheck(shape->NLevels() >= 0 && shape->NLevels() <= LODShape::MaxLevels);
  FuzzCheck(shape->_shadowLevel >= 0 && shape->_shadowLevel <= shape->NLevels());
  for (int32_t i = 0; i < shape->NLevels(); i++)
    if (const Shape *level = shape->Level(i))
      CheckLevel(*level);
  StreamLevels(*shape);
  for (const std::string &line : frame.Fatals())
    FuzzCheck(line.find(quoted) != std::string::npos);
  if (!damaged)
  {
    // What was read can be written again (the writer reads the streamed levels in first).
    QOStrStream out;
    shape->SerializeBinarizedOut(out);
  }
}

} // namespace ModelBinarizedFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  ModelBinarizedFuzz::ReadModel(std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
