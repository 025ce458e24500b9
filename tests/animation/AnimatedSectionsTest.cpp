#include "animation/AnimatedSections.h"
#include "tests/support/AnimationModelFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"
#include "textures/AbstractTextBank.h"
#include "textures/AnimatedTexture.h"
#include "textures/TexMaterialUVChange.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <string>
#include <vector>

namespace AnimatedSectionsTestFile
{

// An object's section copies: made from the level on first use, counted.
class FixtureCopies : public IAnimationSectionCopies
{
public:
  explicit FixtureCopies(const AnimationFixtureLevel &level) : _level(level) {}
  void CopySections() override
  {
    if (!_special.empty())
      return;
    _copies++;
    _special.assign(_level._textures.size(), 0x21);
    _textures = _level._textures;
    _materials = _level._materials;
  }
  int32_t CopyCount() const override { return int32_t(_special.size()); }
  int32_t GetCopySpecial(int32_t s) const override { return _special[size_t(s)]; }
  void SetCopySpecial(int32_t s, int32_t flags) override { _special[size_t(s)] = flags; }
  Texture *GetCopyTexture(int32_t s) const override { return _textures[size_t(s)].GetRef(); }
  void SetCopyTexture(int32_t s, Texture *texture) override { _textures[size_t(s)] = texture; }
  TexMaterial *GetCopyMaterial(int32_t s) const override { return _materials[size_t(s)].GetRef(); }
  void SetCopyMaterial(int32_t s, TexMaterial *material) override { _materials[size_t(s)] = material; }

  const AnimationFixtureLevel &_level;
  int32_t _copies = 0;
  std::vector<int32_t> _special;
  std::vector<Ref<Texture>> _textures;
  std::vector<Ref<TexMaterial>> _materials;
};

// A series of n frames; answers the first.
Texture *Series(Ref<AnimatedTexture> &series, int32_t n)
{
  series = new AnimatedTexture(nullptr);
  for (int32_t i = 0; i < n; i++)
  {
    Ref<Texture> frame(new ShapeFixtureTexture(Color(), false));
    frame->SetAnimation(series.GetRef());
    series->Add(frame);
  }
  return (*series)[0].GetRef();
}

TEST(AnimatedSections, HideAndTexturesChangeOnlyTheObjectsCopies)
{
  AnimationFixtureModel model(1);
  AnimationFixtureLevel &level = model._levels[0];
  Ref<Texture> plain(new ShapeFixtureTexture(Color(), false));
  level.AddSection(plain.GetRef());
  level.AddSection(plain.GetRef());
  level.AddSection(nullptr);
  level.AddOverSections("Hatch", {0, 2});
  AnimationSection section;
  section.InitLevel(model, 0, InternLowerCase("hatch"), InternedString());
  ASSERT_EQ(section.GetIndex(0), 0);
  FixtureCopies copies(level);
  section.Hide(copies, model, 0);
  EXPECT_EQ(copies._special, (std::vector<int32_t>{0x400021, 0x21, 0x400021}));
  section.Unhide(copies, model, 0);
  EXPECT_EQ(copies._special, (std::vector<int32_t>{0x21, 0x21, 0x21}));
  Ref<Texture> other(new ShapeFixtureTexture(Color(), true));
  section.SetTexture(copies, model, 0, other.GetRef());
  EXPECT_EQ(copies._textures[0].GetRef(), other.GetRef());
  EXPECT_EQ(copies._textures[1].GetRef(), plain.GetRef());
  EXPECT_EQ(level._textures[0].GetRef(), plain.GetRef()) << "the model keeps its textures";
  Ref<TexMaterial> material(new TexMaterial());
  section.SetMaterial(copies, model, 0, material.GetRef());
  EXPECT_EQ(copies._materials[2].GetRef(), material.GetRef());
  EXPECT_EQ(copies._copies, 1);
  EXPECT_EQ(section.GetFirstTexture(model), plain.GetRef());
  // An unbound level changes nothing.
  section.LevelUnloaded(model, 0);
  section.Hide(copies, model, 0);
  EXPECT_EQ(copies._special[0], 0x21);
  EXPECT_EQ(section.GetFirstTexture(model), nullptr);
  EXPECT_TRUE(model.AllReleased());
  CaptureAppFrame capture;
  EXPECT_EQ(section.GetDef(), nullptr);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"No def"}));
}

TEST(AnimatedSections, PhasesAndFramesOfAnimatedTextures)
{
  AnimationFixtureModel model(1);
  AnimationFixtureLevel &level = model._levels[0];
  Ref<AnimatedTexture> four, six, one;
  level.AddSection(Series(four, 4));
  level.AddSection(Series(six, 6));
  level.AddSection(Series(one, 1));
  level.AddOverSections("dial", {0, 1, 2});
  AnimationAnimatedTexture dial;
  dial.SetSelectionNames("Dial", nullptr);
  dial.InitLevel(model, 0, dial._names);
  FixtureCopies copies(level);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    float _phase;
    int32_t _frame;
  };
  for (const Case &c : {Case{0, 0}, Case{0.3f, 1}, Case{0.6f, 2}, Case{0.9f, 3}, Case{1, 3}, Case{-4, 0}, Case{nan, 0},
                        Case{std::numeric_limits<float>::infinity(), 3}, Case{3e30f, 3}})
  {
    dial.SetPhase(copies, model, 0, c._phase);
    EXPECT_EQ(copies._textures[0].GetRef(), (*four)[c._frame].GetRef()) << c._phase;
    EXPECT_EQ(copies._textures[2].GetRef(), (*one)[0].GetRef()) << "one frame is left alone";
  }
  // Frame 5 exists only in the six-frame series: the four-frame section keeps its copy.
  dial.SetFrame(copies, model, 0, 2);
  dial.SetFrame(copies, model, 0, 5);
  EXPECT_EQ(copies._textures[0].GetRef(), (*four)[2].GetRef());
  EXPECT_EQ(copies._textures[1].GetRef(), (*six)[5].GetRef());
  dial.SetFrame(copies, model, 0, -1);
  EXPECT_EQ(copies._textures[1].GetRef(), (*six)[5].GetRef());
  dial.LevelUnloaded(model, 0);
  EXPECT_EQ(dial.GetIndex(0), -1);
  EXPECT_TRUE(model.AllReleased());
}

// A frame that is ready or not, and records each request to preload it.
class FixtureFrame : public ShapeFixtureTexture
{
public:
  FixtureFrame() : ShapeFixtureTexture(Color(), false) {}
  int32_t GetValueD() override { return 8; }
  bool PrepareForArea(float areaFactor, float texArea, int32_t, float *) override
  {
    _asked.emplace_back(areaFactor, texArea);
    return _ready;
  }
  bool _ready = true;
  std::vector<std::pair<float, float>> _asked; // (size factor, section value)
};

// A bank whose frames have their data when they are ready; counts the frame requests.
class FixtureBank : public AbstractTextBank
{
public:
  Ref<Texture> CreateTexture(ITextureSource *) override { return Ref<Texture>(); }
  Ref<Texture> Load(const InternedString &, bool) override { return Ref<Texture>(); }
  MipInfo UseMipmap(Texture *texture, int32_t level, int32_t topLevel, int32_t) override
  {
    _requests++;
    return MipInfo{Ref<Texture>(texture), static_cast<FixtureFrame *>(texture)->_ready ? topLevel : level};
  }
  MipInfo GetLoadedMipmap(Texture *texture) override
  {
    return MipInfo{Ref<Texture>(texture), static_cast<FixtureFrame *>(texture)->_ready ? 0 : -1};
  }
  int32_t _requests = 0;
};

// A series of n frames of the bank; answers the first.
Texture *BankSeries(FixtureBank &bank, Ref<AnimatedTexture> &series, int32_t n)
{
  series = new AnimatedTexture(&bank);
  for (int32_t i = 0; i < n; i++)
  {
    Ref<Texture> frame(new FixtureFrame());
    frame->SetAnimation(series.GetRef());
    series->Add(frame);
  }
  return (*series)[0].GetRef();
}

FixtureFrame &Frame(const Ref<AnimatedTexture> &series, int32_t i)
{
  return *static_cast<FixtureFrame *>((*series)[i].GetRef());
}

TEST(AnimatedSections, LoadedFramesReadinessAndPreloading)
{
  FixtureBank bank;
  AnimationFixtureModel model(2);
  Ref<AnimatedTexture> four, six;
  BankSeries(bank, four, 4);
  BankSeries(bank, six, 6);
  Ref<Texture> plain(new FixtureFrame());
  for (AnimationFixtureLevel &level : model._levels)
  {
    // Two sections of one series in a row, a plain texture, another series, the first again.
    level.AddSection((*four)[0].GetRef());
    level.AddSection((*four)[0].GetRef());
    level.AddSection(plain.GetRef());
    level.AddSection((*six)[0].GetRef());
    level.AddSection((*four)[0].GetRef());
    level._preloadValues = {0.5f, 0.7f, 0.1f, 2, 3};
    level.AddOverSections("dial", {0, 1, 2, 3, 4});
  }
  AnimationAnimatedTexture dial;
  dial.SetSelectionNames("dial", nullptr);
  dial.InitLevel(model, 1, dial._names);
  FixtureCopies copies(model._levels[1]);

  // Frame 1 of the four is not loaded: the loaded frames 0 and 2 are equally near, the
  // earlier one wins; frame 5 exists only in the six.
  Frame(four, 1)._ready = false;
  dial.SetFrameLoaded(copies, model, 1, 1);
  EXPECT_EQ(copies._textures[0].GetRef(), (*four)[0].GetRef());
  EXPECT_EQ(copies._textures[3].GetRef(), (*six)[1].GetRef());
  EXPECT_EQ(copies._textures[2].GetRef(), plain.GetRef());
  dial.SetFrameLoaded(copies, model, 1, 5);
  EXPECT_EQ(copies._textures[0].GetRef(), (*four)[0].GetRef());
  EXPECT_EQ(copies._textures[3].GetRef(), (*six)[5].GetRef());

  // Every section whose series has the frame is asked, also after one said no.
  struct ReadyCase
  {
    int32_t _frame;
    bool _ready;
    int32_t _requests;
  };
  for (const ReadyCase &c : {ReadyCase{1, false, 4}, ReadyCase{2, true, 4}, ReadyCase{5, true, 1},
                             ReadyCase{6, true, 0}, ReadyCase{-1, true, 0}})
  {
    bank._requests = 0;
    EXPECT_EQ(dial.IsFrameReady(model, 1, c._frame), c._ready) << c._frame;
    EXPECT_EQ(bank._requests, c._requests) << c._frame;
  }
  EXPECT_TRUE(dial.IsFrameReady(model, 0, 1)) << "an unbound level";

  // Each series is asked once per run of sections, with the first section's value; the
  // answer is false when any frame is not ready, but every frame is still asked.
  EXPECT_FALSE(dial.PreloadLevel(model, 1, 0.25f));
  for (int32_t i = 0; i < 4; i++)
    EXPECT_EQ(Frame(four, i)._asked, (std::vector<std::pair<float, float>>{{0.25f, 0.5f}, {0.25f, 3}})) << i;
  for (int32_t i = 0; i < 6; i++)
    EXPECT_EQ(Frame(six, i)._asked, (std::vector<std::pair<float, float>>{{0.25f, 2}})) << i;
  EXPECT_TRUE(static_cast<FixtureFrame *>(plain.GetRef())->_asked.empty());
  Frame(four, 1)._ready = true;
  EXPECT_TRUE(dial.PreloadLevel(model, 1, 0.25f));
  EXPECT_TRUE(dial.PreloadLevel(model, 0, 0.25f)) << "an unbound level";

  // Preload takes the lowest bound level that is loaded.
  dial.InitLevel(model, 0, dial._names);
  model._levels[0]._loaded = false;
  Frame(six, 2)._ready = false;
  EXPECT_FALSE(dial.Preload(model, 1));
  EXPECT_EQ(Frame(six, 2)._asked.back(), (std::pair<float, float>{1, 2}));
  dial.LevelUnloaded(model, 1);
  EXPECT_TRUE(dial.Preload(model, 1)) << "no bound level is loaded";
  EXPECT_TRUE(model.AllReleased());
}

TEST(AnimatedSections, TextureCoordinatesOfVertexAnimatedModels)
{
  AnimationFixtureModel model(1);
  model._kind = AnimTypeSoftware;
  AnimationFixtureLevel &level = model._levels[0];
  Ref<Texture> plain(new ShapeFixtureTexture(Color(), false));
  level.AddSection(plain.GetRef());
  level.AddSection(nullptr);
  level.AddSection(plain.GetRef());
  level.AddSection(plain.GetRef());
  level._faceUVs = {{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}},
                    {{0.7f, 0.8f}, {0.9f, 1}, {1, 1}},
                    {{5, 5}, {5, 5}, {5, 5}},
                    {{0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}, {1, 0}}};
  level.AddOverSections("track", {0, 1, 3});
  AnimationUV track;
  track.SetSelectionName("Track");
  track.InitLevel(model, 0);
  ASSERT_EQ(track.GetIndex(0), 0);
  // Section, face and vertex order; the section without texture gives zeros; the material
  // stays.
  std::vector<float> u(track.GetU(0).begin(), track.GetU(0).end()), v(track.GetV(0).begin(), track.GetV(0).end());
  EXPECT_EQ(u, (std::vector<float>{0.1f, 0.3f, 0.5f, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(v, (std::vector<float>{0.2f, 0.4f, 0.6f, 0, 0, 0, 0.75f, 0.5f, 0.25f, 0}));
  EXPECT_EQ(level._materials[0].GetRef(), nullptr);
  // Unloading frees the coordinates and keeps the binding.
  track.LevelUnloaded(model, 0);
  EXPECT_EQ(track.GetU(0).Size(), 0);
  EXPECT_EQ(track.GetV(0).Size(), 0);
  EXPECT_EQ(track.GetIndex(0), 0);
  EXPECT_EQ(track.GetU(40).Size(), 0) << "no such level";
  // Skinned models take none.
  model._kind = AnimTypeHardware;
  track.InitLevel(model, 0);
  EXPECT_EQ(track.GetU(0).Size(), 0);
  EXPECT_TRUE(model.AllReleased());
}

TEST(AnimatedSections, ScrollingMaterialsOnTheModelsSections)
{
  AnimationFixtureModel model(2);
  AnimationFixtureLevel &level = model._levels[0];
  Ref<TexMaterial> shared(new TexMaterial(RefString("track.rvmat")));
  level.AddSection(nullptr, shared.GetRef());
  level.AddSection(nullptr, shared.GetRef());
  level.AddSection(nullptr);
  level.AddOverSections("track", {0, 1, 2});
  model._levels[1].AddSection(nullptr);
  model._levels[1].AddOverSections("track", {0});
  model._levels[1]._shadow = true;

  AnimationUV left, right;
  left.SetSelectionName("Track");
  right.SetSelectionName("track");
  CaptureAppFrame capture;
  for (AnimationUV *owner : {&left, &right})
    for (int32_t l = 0; l < 2; l++)
      owner->InitLevel(model, l);
  auto *first = dynamic_cast<TexMaterialUVChange *>(level._materials[0].GetRef());
  auto *second = dynamic_cast<TexMaterialUVChange *>(level._materials[1].GetRef());
  auto *none = dynamic_cast<TexMaterialUVChange *>(level._materials[2].GetRef());
  ASSERT_TRUE(first && second && none);
  EXPECT_NE(first, second) << "each section has its own";
  EXPECT_STREQ(first->GetName().Text(), "$track.rvmat_UVChange");
  EXPECT_STREQ(second->GetName().Text(), "$track.rvmat_UVChange");
  EXPECT_STREQ(none->GetName().Text(), "$Default_UVChange");
  EXPECT_EQ(model._levels[1]._materials[0].GetRef(), nullptr);
  EXPECT_EQ(capture.Reports(),
            (std::vector<std::string>(2, "Warning: Shadow volume 'fixture.p3d' has got irrelevant selection 'track'")));

  // The second owner kept the first one's materials, so its offsets reach the sections.
  right.UVOffset(model, 0.25f, 0.5f, 0);
  Matrix4P transform;
  ASSERT_TRUE(first->GetUVTransform(transform));
  EXPECT_EQ(transform.Position().x, 0.25f);
  EXPECT_EQ(second->GetV(), 0.5f);
  right.UVOffset(model, 1, 1, 1); // the shadow volume: nothing, no report
  EXPECT_EQ(capture.Reports().size(), 2u);

  model._kind = AnimTypeSoftware;
  capture.Clear();
  right.UVOffset(model, 0, 0, 0);
  right.Restore(model, 0);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"AnimTypeSoftware unexpected in AnimationUV::UVOffset",
                                                       "AnimTypeSoftware unexpected in AnimationUV::Restore"}));
  EXPECT_EQ(second->GetV(), 0.5f);
  EXPECT_TRUE(model.AllReleased());
}

} // namespace AnimatedSectionsTestFile
