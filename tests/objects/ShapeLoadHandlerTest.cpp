// Load handlers of a model: the calls that registration and removal make, in order.
#include "shapes/LODShape.h"

#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ShapeLoadHandlerTestFile
{

// Records every call; keeps the base ShapeLoaded/ShapeUnloaded when asked to.
class Recorder : public LODShapeLoadHandler
{
public:
  void ShapeLoaded(LODShape *) override { _calls.push_back("shape loaded"); }
  void ShapeUnloaded(LODShape *) override { _calls.push_back("shape unloaded"); }
  void LevelLoaded(LODShape *, int32_t level) override { _calls.push_back("level loaded " + std::to_string(level)); }
  void LevelUnloaded(LODShape *, int32_t level) override { _calls.push_back("level unloaded " + std::to_string(level)); }
  std::vector<std::string> Take() { return std::exchange(_calls, {}); }
  std::vector<std::string> _calls;
};

// Answers only the pure operations; the base does nothing for the shape calls and accepts.
class Minimal : public LODShapeLoadHandler
{
public:
  void LevelLoaded(LODShape *, int32_t) override {}
  void LevelUnloaded(LODShape *, int32_t) override {}
};

TEST(ShapeLoadHandler, RegistrationAndRemovalCallInOrder)
{
  CaptureAppFrame frame;
  struct Case
  {
    const char *name;
    int32_t levels;
    std::vector<std::string> added, removed;
  } cases[] = {
      {"no level loaded", 0, {"shape loaded"}, {"shape unloaded"}},
      {"three levels",
       3,
       {"shape loaded", "level loaded 0", "level loaded 1", "level loaded 2"},
       {"level unloaded 0", "level unloaded 1", "level unloaded 2", "shape unloaded"}},
  };
  for (const Case &c : cases)
  {
    Ref<LODShape> shape(new LODShape());
    for (int32_t i = 0; i < c.levels; i++)
      shape->AddLevel(Ref<Shape>(new Shape()).GetRef(), float(i));
    Recorder recorder;
    frame.Clear();
    shape->AddLoadHandler(&recorder);
    EXPECT_EQ(recorder.Take(), c.added) << c.name;
    shape->AddLoadHandler(&recorder); // already registered: no calls
    EXPECT_EQ(recorder.Take(), std::vector<std::string>()) << c.name;
    EXPECT_EQ(shape->NLoadHandlers(), 1) << c.name;
    shape->RemoveLoadHandler(&recorder);
    EXPECT_EQ(recorder.Take(), c.removed) << c.name;
    shape->RemoveLoadHandler(&recorder);
    EXPECT_EQ(recorder.Take(), std::vector<std::string>()) << c.name;
    EXPECT_EQ(frame.Logs(), std::vector<std::string>{"Handler not present"}) << c.name;
  }
}

TEST(ShapeLoadHandler, TheBaseAcceptsEveryOfferedLevel)
{
  Ref<LODShape> shape(new LODShape());
  shape->AddLevel(Ref<Shape>(new Shape()).GetRef(), 0);
  Minimal handler;
  shape->AddLoadHandler(&handler);
  EXPECT_TRUE(handler.AcceptLevelData(shape.GetRef(), 0, nullptr, 0, true));
  shape->RemoveLoadHandler(&handler);
  EXPECT_EQ(shape->NLoadHandlers(), 0);
}

} // namespace ShapeLoadHandlerTestFile
