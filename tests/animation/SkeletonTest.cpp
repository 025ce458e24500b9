#include "animation/Skeleton.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SkeletonTestFile
{

// The model config's CfgSkeletons of the table below.
const char *const ModelSkeletons = R"(
class CfgSkeletons
{
  class Chain { skeletonInherit = ""; isDiscrete = 1; skeletonBones[] = {"pelvis", "", "spine", "pelvis", "Spine1", "spine"}; };
  class ChildFirst { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"b", "a", "a", ""}; };
  class TwoRoots { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"r1", "", "r2", "", "c", "r1"}; };
  class Derived { skeletonInherit = "Chain"; isDiscrete = 0; skeletonBones[] = {"spine", "", "head", "spine1"}; };
  class SelfInherit { skeletonInherit = "selfINHERIT"; isDiscrete = 0; skeletonBones[] = {"x", ""}; };
  class LoopA { skeletonInherit = "LoopB"; isDiscrete = 0; skeletonBones[] = {"a", ""}; };
  class LoopB { skeletonInherit = "LoopA"; isDiscrete = 0; skeletonBones[] = {"b", ""}; };
  class SelfParent { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"a", "", "b", "b"}; };
  class Unknown { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"a", "", "b", "ghost"}; };
  class Mutual { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"r", "", "a", "b", "b", "a"}; };
  class Odd { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"a", "", "b"}; };
};
)";

// The global config's CfgSkeletons, read for names the model config lacks.
const char *const GlobalSkeletons = R"(
class CfgSkeletons
{
  class Legacy { skeletonInherit = ""; isDiscrete = 1; skeletonBones[] = {"hull", "", "turret", "hull"}; };
};
)";

struct SkeletonCase
{
  const char *_name;
  std::vector<std::string> _bones;
  std::vector<int32_t> _parents;
  std::vector<uint8_t> _hierarchy;
  std::vector<std::string> _reports;
  bool _discrete = false;
};

std::vector<std::string> BoneNames(const SkeletonSource &source)
{
  std::vector<std::string> names;
  for (int32_t i = 0; i < source.NBones(); i++)
    names.emplace_back(source.GetBoneName(i).Text());
  return names;
}

std::vector<int32_t> Parents(const SkeletonSource &source)
{
  std::vector<int32_t> parents;
  for (int32_t i = 0; i < source.NBones(); i++)
    parents.push_back(source.GetParent(i));
  return parents;
}

std::vector<uint8_t> Hierarchy(const SkeletonSource &source)
{
  return std::vector<uint8_t>(source.GetHierarchy().begin(), source.GetHierarchy().end());
}

TEST(SkeletonSource, ReadsConfigSkeletons)
{
  ParamFile model;
  ASSERT_EQ(ParseConfigText(model, ModelSkeletons), 0);
  ASSERT_EQ(ParseConfigText(GetGameConfig(), GlobalSkeletons), 0);
  ParamEntryHandle cfg = model >> "CfgSkeletons";
  auto at = [&cfg](const char *name) { return std::string((cfg >> name)->GetContext().Text()); };
  const SkeletonCase cases[] = {
      {"Chain", {"pelvis", "spine", "spine1"}, {-1, 0, 1}, {1, 1, 1, 0}, {}, true},
      {"ChildFirst", {"a", "b"}, {-1, 0}, {1, 1, 0}, {}},
      {"TwoRoots", {"r1", "c", "r2"}, {-1, 0, -1}, {2, 1, 0, 0}, {}},
      {"Derived",
       {"pelvis", "spine", "spine1", "head"},
       {-1, 0, 1, 2},
       {1, 1, 1, 1, 0},
       {"Warning: bone spine already listed in " + at("Derived") + " skeleton"}},
      {"SelfInherit", {}, {}, {0}, {"Error: Infinite inheritance recursion in " + at("SelfInherit")}},
      {"LoopA", {"a"}, {-1}, {1, 0}, {"Error: Infinite inheritance recursion in " + at("LoopB")}},
      {"SelfParent", {"a"}, {-1}, {1, 0}, {"Error: bone b is parent of itself"}},
      {"Unknown",
       {"a", "b"},
       {-1, -1},
       {2, 0, 0},
       {"Unknown: Invalid parent bone 'ghost' for 'b'", "Unknown: Invalid parent bone 'ghost' for 'b'"}},
      {"Mutual",
       {"r"},
       {-1},
       {1, 0},
       {"Skeleton Mutual contains bones unaccessible by hierarchy chain (cycles?)"}},
      {"Odd", {"a"}, {-1}, {1, 0}, {"Error: Bad entry count in " + at("Odd") + " skeleton"}},
      {"$private", {}, {}, {0}, {}},
      {"Legacy",
       {"hull", "turret"},
       {-1, 0},
       {1, 1, 0},
       {"Obsolete CfgSkeletons for Legacy, move to model.cfg"},
       true},
  };
  for (const SkeletonCase &c : cases)
  {
    CaptureAppFrame frame;
    Ref<SkeletonSource> source(new SkeletonSource(cfg.GetEntry(), InternedString(c._name)));
    EXPECT_STREQ(source->GetName().Text(), c._name);
    EXPECT_EQ(BoneNames(*source), c._bones) << c._name;
    EXPECT_EQ(Parents(*source), c._parents) << c._name;
    EXPECT_EQ(Hierarchy(*source), c._hierarchy) << c._name;
    EXPECT_EQ(frame.Reports(), c._reports) << c._name;
    EXPECT_EQ(source->IsDiscrete(), c._discrete) << c._name;
    EXPECT_TRUE(source->GetPivotsModel().IsEmpty());
  }
  ClearGlobalConfigs();
}

// A skeleton block as the model reader sees it, at a version.
std::vector<uint8_t> WriteBlock(SkeletonSource &source, int32_t version)
{
  QOStrStream out;
  SerializeBinStream f(&out);
  f.SetVersion(version);
  EXPECT_TRUE(source.SerializeBin(f));
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
}

// Hand-made block bytes: optional discrete byte, count, name pairs, optional pivots name.
std::vector<uint8_t> MakeBlock(int discrete, int32_t count, const std::vector<std::string> &names,
                               const char *pivots = nullptr)
{
  std::vector<uint8_t> bytes;
  if (discrete >= 0)
    bytes.push_back(uint8_t(discrete));
  for (int i = 0; i < 4; i++)
    bytes.push_back(uint8_t(uint32_t(count) >> (8 * i)));
  for (const std::string &name : names)
    bytes.insert(bytes.end(), name.c_str(), name.c_str() + name.size() + 1);
  if (pivots)
    bytes.insert(bytes.end(), pivots, pivots + strlen(pivots) + 1);
  return bytes;
}

Ref<SkeletonSource> ReadBlock(const std::vector<uint8_t> &bytes, int32_t version, bool expectOk = true,
                              int64_t *end = nullptr)
{
  QIStrStream in(bytes.data(), bytes.size());
  SerializeBinStream f(&in);
  f.SetVersion(version);
  Ref<SkeletonSource> source(new SkeletonSource(InternedString("block")));
  EXPECT_EQ(source->SerializeBin(f), expectOk);
  if (end)
    *end = f.TellG();
  return source;
}

TEST(SkeletonSource, BlockRoundTripAndOlderVersions)
{
  ParamFile model;
  ASSERT_EQ(ParseConfigText(model, R"(class CfgSkeletons { class Man { skeletonInherit = ""; isDiscrete = 1;
      skeletonBones[] = {"spine", "pelvis", "pelvis", "", "head", "spine", "arm", "spine"}; pivotsModel = "man_pivots.p3d"; }; };)"),
            0);
  Ref<SkeletonSource> man(new SkeletonSource((model >> "CfgSkeletons").GetEntry(), InternedString("Man")));
  EXPECT_STREQ(man->GetPivotsModel().Text(), "man_pivots.p3d");
  Ref<SkeletonSource> back = ReadBlock(WriteBlock(*man, 48), 48);
  EXPECT_EQ(BoneNames(*back), BoneNames(*man));
  EXPECT_EQ(Parents(*back), (std::vector<int32_t>{-1, 0, 1, 1}));
  EXPECT_EQ(Hierarchy(*back), Hierarchy(*man));
  EXPECT_EQ(std::vector<int32_t>(back->GetPreOrder().begin(), back->GetPreOrder().end()),
            (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(back->IsDiscrete());
  EXPECT_STREQ(back->GetPivotsModel().Text(), "man_pivots.p3d");

  // Version 40: a discrete byte, no pivots name; version 22: neither, and discrete.
  std::vector<uint8_t> v40 = MakeBlock(0, 2, {"a", "", "b", "a"});
  EXPECT_EQ(WriteBlock(*ReadBlock(v40, 40), 40), v40);
  int64_t end = 0;
  Ref<SkeletonSource> old = ReadBlock(MakeBlock(-1, 2, {"a", "", "b", "a"}), 22, true, &end);
  EXPECT_EQ(end, 4 + 7);
  EXPECT_TRUE(old->IsDiscrete());
  EXPECT_EQ(Parents(*old), (std::vector<int32_t>{-1, 0}));
  EXPECT_FALSE(ReadBlock(v40, 40)->IsDiscrete());
  EXPECT_TRUE(ReadBlock(v40, 40)->GetPivotsModel().IsEmpty());
}

TEST(SkeletonSource, DamagedBlocksAreRepairedOrRefused)
{
  CaptureAppFrame frame;
  // A child before its parent and a name listed twice: reordered as config skeletons are.
  Ref<SkeletonSource> source = ReadBlock(MakeBlock(0, 4, {"b", "a", "a", "", "a", "b", "c", "a"}, ""), 48);
  EXPECT_EQ(BoneNames(*source), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Parents(*source), (std::vector<int32_t>{-1, 0, 0}));
  EXPECT_EQ(Hierarchy(*source), (std::vector<uint8_t>{1, 2, 0, 0}));
  EXPECT_EQ(std::vector<int32_t>(source->GetPreOrder().begin(), source->GetPreOrder().end()),
            (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(frame.Reports(),
            (std::vector<std::string>{"Skeleton block: bone a listed twice, the later entry dropped",
                                      "Skeleton block: bones not in hierarchy order, sorted"}));

  // Counts the data cannot hold, a name cut off: the load fails, the source stays empty.
  for (const std::vector<uint8_t> &bytes :
       {MakeBlock(0, -1, {}), MakeBlock(0, 1000000, {"a", ""}), MakeBlock(0, 2, {"a", "", "b"})})
  {
    frame.Clear();
    Ref<SkeletonSource> bad = ReadBlock(bytes, 48, false);
    EXPECT_EQ(bad->NBones(), 0);
    EXPECT_EQ(Hierarchy(*bad), (std::vector<uint8_t>{0}));
  }

  // 300 children of one root: the hierarchy byte holds 255, the rest are dropped.
  frame.Clear();
  std::vector<std::string> names = {"root", ""};
  for (int i = 0; i < 300; i++)
  {
    names.push_back("c" + std::to_string(i));
    names.push_back("root");
  }
  Ref<SkeletonSource> wide = ReadBlock(MakeBlock(0, 301, names, ""), 48);
  EXPECT_EQ(wide->NBones(), 256);
  EXPECT_EQ(wide->GetHierarchy()[1], 255);
  EXPECT_EQ(frame.Reports(),
            (std::vector<std::string>{"Skeleton block: more than 255 children of root, the rest dropped",
                                      "Skeleton block: bones not in hierarchy order, sorted",
                                      "Skeleton block contains bones unaccessible by hierarchy chain (cycles?)"}));
}

TEST(SkeletonSource, BanksShareSourcesAndSkeletons)
{
  CaptureAppFrame frame;
  SkeletonSourceBank &sources = GSkeletonSourceBank();
  sources.Clear();
  ParamFile model;
  ASSERT_EQ(ParseConfigText(model, R"(class CfgSkeletons { class Man { skeletonInherit = ""; isDiscrete = 0;
      skeletonBones[] = {"pelvis", "", "spine", "pelvis"}; }; };)"),
            0);
  SkeletonSource *man = sources.New((model >> "CfgSkeletons").GetEntry(), InternedString("Man"));
  EXPECT_EQ(sources.New(nullptr, InternedString("Man")), man);
  EXPECT_EQ(sources.Find("man"), nullptr); // exact names

  // A model naming a banked skeleton: its block is passed over, the banked source used.
  std::vector<uint8_t> block = MakeBlock(1, 1, {"other", ""}, "");
  block.push_back(0x77);
  QIStrStream in(block.data(), block.size());
  SerializeBinStream f(&in);
  f.SetVersion(48);
  EXPECT_EQ(sources.NewFromStream(InternedString("Man"), f), man);
  EXPECT_EQ(f.TellG(), int64_t(block.size()) - 1);
  EXPECT_EQ(man->NBones(), 2);
  EXPECT_EQ(sources.Size(), 1);

  // Skeletons bind to the banked source; the bank compares interned names.
  SkeletonBank &skeletons = GSkeletonBank();
  skeletons.Clear();
  Skeleton *skeleton = skeletons.New(InternedString("Man"));
  EXPECT_EQ(skeletons.New(InternedString("Man")), skeleton);
  EXPECT_EQ(skeleton->GetSource(), man);
  EXPECT_EQ(skeleton->NBones(), 2);
  EXPECT_EQ(skeleton->GetParent(1), 0);
  EXPECT_FALSE(skeleton->HasPivots());
  EXPECT_EQ(skeleton->FindBone(InternedString("spine")), 1);
  EXPECT_EQ(skeleton->FindBone(InternedString("Spine")), -1);
  EXPECT_EQ(skeleton->FindBoneReport("SPINE"), 1);
  EXPECT_TRUE(frame.Reports().empty());
  EXPECT_EQ(skeleton->FindBoneReport("tail"), -1);
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"Error: Bone tail doesn't exist in some skeleton "}));

  Skeleton *empty = skeletons.New(InternedString(""));
  EXPECT_TRUE(empty->IsDiscrete());
  EXPECT_EQ(empty->GetSource(), nullptr);
  EXPECT_FALSE(Skeleton().IsDiscrete());
  skeletons.Clear();
  sources.Clear();
}

TEST(Skeleton, PivotsComeFromThePivotsModel)
{
  TempFolder folder;
  CaptureAppFrame frame;
  {
    // Memory points for pelvis and spine; spine1 takes its parent's, the root r2 zero.
    Ref<LODShape> pivots(new LODShape());
    Ref<Shape> visual(new Shape()), memory(new Shape());
    ShapeBuilderTriangles(*visual, 2);
    ShapeFixtureBuild(*memory, {Vector3P(0, 1, 0), Vector3P(0, 1.5f, 0.25f), Vector3P(3, 3, 3)}, {});
    NamedSelection::PointEntry pelvis[] = {{0, 255}}, spine[] = {{1, 255}, {2, 255}};
    memory->AddNamedSel(NamedSelection("pelvis", pelvis, 1, nullptr, 0));
    memory->AddNamedSel(NamedSelection("spine", spine, 2, nullptr, 0));
    pivots->SetName("pivots.p3d");
    pivots->AddLevel(visual.GetRef(), 1);
    pivots->AddLevel(memory.GetRef(), 1e15f);
    pivots->FindSpecialLevels();
    ASSERT_TRUE(pivots->SaveBinarized("pivots.p3d"));
  }
  Ref<LODShapeWithShadow> loaded = GShapeBank().New("pivots.p3d", 1);
  ASSERT_TRUE(loaded);
  Shape *memory = loaded->Level(loaded->_memoryLevel);
  ASSERT_NE(memory, nullptr);
  Vector3P pelvis = memory->Pos(memory->FindSelectionPoint("pelvis"));
  Vector3P spine = memory->Pos(memory->FindSelectionPoint("spine"));

  ParamFile model;
  ASSERT_EQ(ParseConfigText(model, R"(class CfgSkeletons {
      class WithPivots { skeletonInherit = ""; isDiscrete = 0; pivotsModel = "pivots.p3d";
        skeletonBones[] = {"pelvis", "", "spine", "pelvis", "spine1", "spine", "r2", ""}; };
      class Unsafe { skeletonInherit = ""; isDiscrete = 0; pivotsModel = "../pivots.p3d"; skeletonBones[] = {"pelvis", ""}; };
      class Missing { skeletonInherit = ""; isDiscrete = 0; pivotsModel = "nothing.p3d"; skeletonBones[] = {"pelvis", ""}; }; };)"),
            0);
  ParamEntryHandle cfg = model >> "CfgSkeletons";
  Ref<Skeleton> skeleton(new Skeleton());
  skeleton->SetSource(new SkeletonSource(cfg.GetEntry(), InternedString("WithPivots")));
  ASSERT_TRUE(skeleton->HasPivots());
  auto same = [](const Vector3P &a, const Vector3P &b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  EXPECT_TRUE(same(skeleton->GetPivot(0), pelvis));
  EXPECT_TRUE(same(skeleton->GetPivot(1), spine));
  EXPECT_TRUE(same(skeleton->GetPivot(2), spine));
  EXPECT_TRUE(same(skeleton->GetPivot(3), Vector3P()));
  for (const char *name : {"Unsafe", "Missing"})
  {
    skeleton->SetSource(new SkeletonSource(cfg.GetEntry(), InternedString(name)));
    EXPECT_FALSE(skeleton->HasPivots()) << name;
  }
}

} // namespace SkeletonTestFile

namespace SkeletonTestFile
{

TEST(SkeletonSource, BinarizedModelsCarryTheirSkeleton)
{
  TempFolder folder;
  CaptureAppFrame frame;
  GSkeletonSourceBank().Clear();
  ParamFile model;
  ASSERT_EQ(ParseConfigText(model, R"(class CfgSkeletons { class Rig { skeletonInherit = ""; isDiscrete = 1;
      skeletonBones[] = {"hull", "", "turret", "hull", "gun", "turret"}; }; };)"),
            0);
  {
    Ref<LODShape> shape(new LODShape());
    Ref<Shape> visual(new Shape());
    ShapeBuilderTriangles(*visual, 2);
    shape->SetName("rig.p3d");
    shape->AddLevel(visual.GetRef(), 1);
    shape->FindSpecialLevels();
    shape->_skeletonSource = new SkeletonSource((model >> "CfgSkeletons").GetEntry(), InternedString("Rig"));
    ASSERT_TRUE(shape->SaveBinarized("rig.p3d"));
  }
  Ref<LODShapeWithShadow> loaded(new LODShapeWithShadow("rig.p3d", false));
  ASSERT_TRUE(loaded->LoadFromFile("rig.p3d", false));
  SkeletonSource *source = loaded->_skeletonSource.GetRef();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(GSkeletonSourceBank().Find("Rig"), source);
  EXPECT_EQ(BoneNames(*source), (std::vector<std::string>{"hull", "turret", "gun"}));
  EXPECT_EQ(Parents(*source), (std::vector<int32_t>{-1, 0, 1}));
  EXPECT_TRUE(source->IsDiscrete());
  EXPECT_TRUE(loaded->SkeletonSourceFlag());
  // The model's skeleton binds to the banked source.
  Skeleton *skeleton = loaded->LoadSkeleton();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->GetSource(), source);
  EXPECT_TRUE(frame.Reports().empty());
  loaded->UnloadSkeleton();
  GSkeletonBank().Clear();
  GSkeletonSourceBank().Clear();
}

} // namespace SkeletonTestFile
