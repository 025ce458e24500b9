// Fuzz target for model names as peers, scripts and missions give them: each line of the
// input is a name handed to ShapeBank::New and ShapeBank::Preload with the flags of the first
// byte. A name that is not a safe content path is refused with one report line before the
// loader sees it; every shape that comes back carries a safe, lower-case name; the bank's
// groups stay consistent while frames pass and items are released in between.
#include "core/UnixPath.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/ShapeBuilder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace ShapeBankNamesFuzz
{

// The content root of this process: a folder with one small model, "data\box.p3d"; made
// once, removed at exit.
const std::string &ContentRoot()
{
  static std::string root;
  if (!root.empty())
    return root;
  root = std::filesystem::absolute("shapebanknames" + std::to_string(getpid())).string();
  std::error_code ignored;
  std::filesystem::create_directories(root + "/data", ignored);
  std::atexit([] {
    std::error_code ignoredAtExit;
    std::filesystem::remove_all(root, ignoredAtExit);
  });
  std::filesystem::path previous = std::filesystem::current_path(ignored);
  std::filesystem::current_path(root, ignored);
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  Ref<Shape> level(new Shape());
  ShapeFixtureBox(*level, Vector3P(-1, 0, -1), Vector3P(1, 2, 1));
  shape->AddLevel(level.GetRef(), 1);
  shape->FindSpecialLevels();
  shape->SaveBinarized("data/box.p3d");
  std::filesystem::current_path(previous, ignored);
  return root;
}

// The content root is the working folder while one input runs.
class InContentRoot
{
public:
  InContentRoot() : _previous(std::filesystem::current_path(_error)) { std::filesystem::current_path(ContentRoot(), _error); }
  ~InContentRoot() { std::filesystem::current_path(_previous, _error); }

private:
  std::error_code _error;
  std::filesystem::path _previous;
};

bool IsLower(const char *text)
{
  for (; *text; text++)
    if (*text >= 'A' && *text <= 'Z')
      return false;
  return true;
}

void CheckShape(const LODShapeWithShadow *shape)
{
  if (!shape)
    return;
  FuzzCheck(IsSafeContentPath(shape->GetName().Text()));
  FuzzCheck(IsLower(shape->GetName().Text()));
}

void CheckLists(const ShapeBank &bank)
{
  for (const FrameAgedList *list : {&bank.Geometries(), &bank.ShapeLevels(), &bank.LODShapes()})
  {
    FuzzCheck(list->Count(0) <= list->Count(1) && list->Count(1) <= list->Count(2));
    FuzzCheck(list->Total(2) >= 0);
    FuzzCheck((list->Count(2) == 0) == (list->Oldest() == nullptr));
  }
}

void RunNames(const std::string &input)
{
  if (input.empty())
    return;
  CaptureAppFrame frame;
  ShapeBank &bank = GShapeBank();
  int32_t flags = uint8_t(input[0]);
  size_t start = 1;
  int line = 0;
  while (start <= input.size())
  {
    size_t end = input.find('\n', start);
    if (end == std::string::npos)
      end = input.size();
    // Names arrive as C strings: a NUL ends them.
    std::string name = input.substr(start, end - start);
    name = name.c_str();
    start = end + 1;
    bool safe = !name.empty() && IsSafeContentPath(name.c_str());
    size_t reports = frame.Reports().size();
    {
      Ref<LODShapeWithShadow> shape = bank.New(name.c_str(), flags);
      CheckShape(shape.GetRef());
      if (!safe)
        FuzzCheck(!shape);
    }
    Ref<LODShapeWithShadow> preloaded;
    bool done = bank.Preload(10, name.c_str(), flags, preloaded);
    CheckShape(preloaded.GetRef());
    if (!safe)
    {
      FuzzCheck(done && !preloaded);
      // One refusal line for each of the two calls, and no loader report.
      FuzzCheck(frame.Reports().size() == reports + (name.empty() ? 0 : 2));
    }
    preloaded.Free();
    // Frames pass and memory is asked back now and then.
    switch (line++ % 4)
    {
    case 1:
      bank.ShapesStartFrame();
      bank.LevelsStartFrame();
      bank.GeometriesStartFrame();
      break;
    case 3:
      static_cast<MHInstanceLODShape &>(bank).FreeOneItem();
      break;
    }
    CheckLists(bank);
  }
  bank.ShutDown();
  CheckLists(bank);
  FuzzCheck(bank.Count() == 0 && bank.LODShapes().Count(2) == 0);
}

} // namespace ShapeBankNamesFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 16384)
    return 0;
  ShapeBankNamesFuzz::InContentRoot root;
  ShapeBankNamesFuzz::RunNames(std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
