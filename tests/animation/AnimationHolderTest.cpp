#include "animation/AnimationHolder.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "tests/support/AnimationModelFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace AnimationHolderTestFile
{

// A skinned model of two levels: door and lid drive bone door in level 0, gun drives bone
// gun in level 1, shot (whose selection is in no level) takes bone gun by name alone in both
// levels, and spare is bound nowhere.
struct HolderFixture
{
  AnimationFixtureModel _model{2};
  AnimationHolder _holder;
  ParamFile _config;

  HolderFixture()
  {
    _model.SetBones({"door", "lid", "wheel", "gun"});
    _model._levels[0].Add("door", {Vector3P(), Vector3P(0, 1, 0)});
    _model._levels[1].Add("gun", {Vector3P(1, 0, 0), Vector3P(1, 0, 2)});
    EXPECT_EQ(ParseConfigText(_config, R"(class Animations {
  class Door { type = "rotation"; selection = "door"; axis = "door"; memory = 0; angle0 = 0; angle1 = 1; source = "door"; };
  class Lid { type = "hide"; selection = "door"; hideValue = 0.25; };
  class Spare { type = "translationY"; selection = "spare"; minValue = -1; };
  class Gun { type = "translation"; selection = "gun"; axis = "gun"; memory = 0; offset0 = 0; offset1 = 1; sourceAddress = "loop"; };
  class Shot { type = "direct"; selection = "gun"; axisDir[] = {0, 1, 0}; axisPos[] = {1, 2, 3}; axisOffset = 1; angle = 45; };
};)"),
              0);
    _holder.Load(_model, *(_config >> "Animations"));
    for (int32_t level = 0; level < 2; level++)
      _holder.LevelLoaded(_model, level);
  }
};

std::vector<int32_t> List(const AnimationHolder &holder, int32_t level, int32_t bone)
{
  const AutoArray<int32_t> &list = holder.BoneList(level, bone);
  return std::vector<int32_t>(list.begin(), list.end());
}

// The holder record and the level records written at that stream version.
std::string Write(AnimationHolder &holder, int32_t levels, int32_t version)
{
  QOStrStream out;
  SerializeBinStream f(&out);
  f.SetVersion(version);
  EXPECT_TRUE(holder.SerializeBin(f));
  for (int32_t level = 0; level < levels; level++)
    EXPECT_TRUE(holder.SerializeLevelBin(f, level));
  return std::string(out.GetData(), out.GetLength());
}

bool Read(AnimationHolder &holder, const std::string &bytes, int32_t levels, int32_t version,
          AnimationHolderLimits limits = AnimationHolderLimits())
{
  QIStrStream in(bytes.data(), bytes.size());
  SerializeBinStream f(&in);
  f.SetVersion(version);
  bool ok = holder.SerializeBin(f, limits);
  for (int32_t level = 0; ok && level < levels; level++)
    ok = holder.SerializeLevelBin(f, level);
  return ok && f.GetError() == 0;
}

void AppendInt(std::string &bytes, int32_t value)
{
  for (int i = 0; i < 4; i++)
    bytes.push_back(char(uint32_t(value) >> (8 * i)));
}

TEST(AnimationHolder, BoneTablesFollowLevelsAndRemovals)
{
  HolderFixture f;
  ASSERT_EQ(f._holder.Size(), 5);
  EXPECT_EQ(f._holder.NBoneLists(0), 4);
  EXPECT_EQ(List(f._holder, 0, 0), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(List(f._holder, 0, 3), (std::vector<int32_t>{4}));
  EXPECT_EQ(List(f._holder, 0, 1), (std::vector<int32_t>{}));
  EXPECT_EQ(List(f._holder, 1, 3), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(f._holder.FindAnimation("SPARE"), 2);
  EXPECT_EQ(f._holder.FindAnimation("tail"), -1);

  // Removing the unbound spare lowers the later indices.
  f._holder.RemoveAnimation(2);
  EXPECT_EQ(f._holder.Size(), 4);
  EXPECT_EQ(List(f._holder, 1, 3), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(f._holder.FindAnimation("gun"), 2);
  CaptureAppFrame capture;
  f._holder.RemoveAnimation(9);
  EXPECT_EQ(f._holder.Size(), 4);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Array index out of range"}));

  f._holder.LevelUnloaded(f._model, 1);
  EXPECT_EQ(f._holder.NBoneLists(1), 0);
  EXPECT_GT(f._holder.GetMemoryUsage(), 0);

  // Without a skeleton the tables stay as they were.
  f._model._skeleton = nullptr;
  f._holder.LevelLoaded(f._model, 0);
  EXPECT_EQ(f._holder.NBoneLists(0), 4);
  EXPECT_TRUE(f._model.AllReleased());
}

TEST(AnimationHolder, BinaryRoundTripAtBothVersions)
{
  HolderFixture f;
  std::string v32 = Write(f._holder, 2, 32);
  std::string v31 = Write(f._holder, 2, 31);
  // Each level part of the older form carries one more word.
  EXPECT_EQ(v31.size(), v32.size() + 2 * 5 * 4);
  for (int32_t version : {31, 32})
  {
    AnimationHolder copy;
    ASSERT_TRUE(Read(copy, version == 31 ? v31 : v32, 2, version)) << version;
    ASSERT_EQ(copy.Size(), f._holder.Size());
    for (int32_t i = 0; i < copy.Size(); i++)
    {
      const AnimationType &a = *f._holder.Get(i), &b = *copy.Get(i);
      EXPECT_EQ(a.GetTypeId(), b.GetTypeId());
      EXPECT_STREQ(a.GetName().Text(), b.GetName().Text());
      EXPECT_STREQ(a.GetSource().Text(), b.GetSource().Text());
      EXPECT_EQ(a.GetSourceAddress(), b.GetSourceAddress());
      EXPECT_EQ(a.GetMinValue(), b.GetMinValue());
      EXPECT_EQ(a.GetPhaseEnd(), b.GetPhaseEnd());
      for (int32_t level = 0; level < 2; level++)
      {
        EXPECT_EQ(a.GetSelection(level), b.GetSelection(level)) << i << " " << level;
        for (float value : {-0.5f, 0.3f, 0.8f, 1.7f})
        {
          Matrix4P ma = a.GetMatrix(level, value), mb = b.GetMatrix(level, value);
          for (int e = 0; e < 12; e++)
            EXPECT_FLOAT_EQ(ma[e], mb[e]) << i << " " << level << " " << value;
        }
      }
    }
    EXPECT_EQ(List(copy, 0, 0), List(f._holder, 0, 0));
    EXPECT_EQ(List(copy, 1, 3), List(f._holder, 1, 3));
    // Written again, the copy gives the same bytes.
    EXPECT_EQ(Write(copy, 2, version), version == 31 ? v31 : v32);
  }
}

TEST(AnimationHolder, BadBlocksFailTheStreamWithOneLine)
{
  HolderFixture f;
  std::string good = Write(f._holder, 2, 32);
  // The first type record starts after the count; the level table count follows the five
  // records, whose length is that of the whole record minus the tables and level parts.
  std::string unknownType = good;
  unknownType[4] = 10;
  std::string negativeCount = good;
  negativeCount[3] = char(0x80);
  std::string hugeCount = good;
  hugeCount[3] = 0x40;
  struct Case
  {
    const char *_what;
    std::string _bytes;
    AnimationHolderLimits _limits;
    std::string _line;
  };
  AnimationHolderLimits tight;
  tight._levels = 1;
  AnimationHolderLimits fewBones;
  fewBones._bones = 2;
  const Case cases[] = {
      {"unknown type id", unknownType, {}, "Unknown animation type 10"},
      {"negative type count", negativeCount, {}, "Bad animation block: type count -2147483643"},
      {"type count past the data", hugeCount, {}, "Bad animation block: type count 1073741829"},
      {"more tables than levels", good, tight, "Bad animation block: level table count 2"},
      {"more lists than bones", good, fewBones, "Bad animation block: bone list count 4"},
      {"cut in a level record", good.substr(0, good.size() - 6), {}, "Bad animation block: level record 1 cut short"},
      {"cut in the count", good.substr(0, 2), {}, "Bad animation block: type count -1"},
  };
  for (const Case &c : cases)
  {
    CaptureAppFrame capture;
    AnimationHolder holder;
    EXPECT_FALSE(Read(holder, c._bytes, 2, 32, c._limits)) << c._what;
    EXPECT_EQ(capture.Logs(), (std::vector<std::string>{c._line})) << c._what;
  }

  // Indices that name no type are dropped; the rest of the block reads on.
  AnimationHolder one;
  one.Add(new AnimationHideType());
  std::string bytes = Write(one, 0, 32);
  bytes.resize(bytes.size() - 4); // the table count 0
  for (int32_t value : {1, 2, 1, 5, 1, 0})
    AppendInt(bytes, value); // one table of two lists: index 5, and index 0
  AnimationHolder reread;
  EXPECT_TRUE(Read(reread, bytes, 0, 32));
  ASSERT_EQ(reread.NBoneLists(0), 2);
  EXPECT_EQ(List(reread, 0, 0), (std::vector<int32_t>{}));
  EXPECT_EQ(List(reread, 0, 1), (std::vector<int32_t>{0}));
}

} // namespace AnimationHolderTestFile
