// Test helper: a model as the animation types see it, built in memory: levels of points
// with named selections, an optional memory level, an animation kind and a skeleton. It
// counts level holds so tests can see that every hold is given back.
#pragma once

#include "animation/AnimationModel.h"
#include "animation/Skeleton.h"
#include "config/ParamFile.h"
#include "textures/TexMaterial.h"
#include "textures/Texture.h"
#include "tests/support/ConfigText.h"

#include <cstdio>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// One level: vertex positions and named selections over them.
class AnimationFixtureLevel : public ISelectionLevel
{
public:
  std::vector<Vector3P> _positions;
  std::deque<NamedSelection> _selections;
  float _resolution = 1;
  std::vector<int32_t> _faceSections;       // the section of each face
  std::vector<Ref<Texture>> _textures;      // per section, as the model holds them
  std::vector<Ref<TexMaterial>> _materials; // per section
  bool _shadow = false;                     // a shadow-volume level
  bool _loaded = true;                      // whether the level's data are loaded
  std::vector<float> _preloadValues;        // per section
  std::vector<std::vector<std::pair<float, float>>> _faceUVs; // per section: (u, v) of each face vertex

  int32_t SelectionSectionCount() const override { return int32_t(_textures.size()); }
  void SelectionFaceSections(AutoArray<int32_t> &sectionOfFace) const override
  {
    sectionOfFace.Clear();
    for (int32_t s : _faceSections)
      sectionOfFace.Add(s);
  }
  // Adds a section of one face; answers its number.
  int32_t AddSection(Texture *texture, TexMaterial *material = nullptr)
  {
    _faceSections.push_back(int32_t(_textures.size()));
    _textures.emplace_back(texture);
    _materials.emplace_back(material);
    _preloadValues.push_back(0);
    _faceUVs.emplace_back();
    return int32_t(_textures.size()) - 1;
  }
  // A selection of that name over the faces of the sections given.
  void AddOverSections(const char *name, std::initializer_list<int16_t> sections)
  {
    std::vector<int16_t> faces(sections);
    _selections.emplace_back(name, nullptr, 0, faces.data(), int32_t(faces.size()));
    _selections.back().ComputeSections(*this);
  }
  int32_t SelectionCount() const override { return int32_t(_selections.size()); }
  const NamedSelection *SelectionAt(int32_t i) const override { return &_selections[size_t(i)]; }
  int32_t SelectionVertexCount() const override { return int32_t(_positions.size()); }
  Vector3P SelectionVertexPosition(int32_t i) const override { return _positions[size_t(i)]; }

  // Adds the points as new vertices and a selection of that name over them.
  void Add(const char *name, std::initializer_list<Vector3P> points)
  {
    std::vector<NamedSelection::PointEntry> entries;
    for (const Vector3P &p : points)
    {
      entries.push_back({int16_t(_positions.size()), 255});
      _positions.push_back(p);
    }
    _selections.emplace_back(name, entries.data(), int32_t(entries.size()), nullptr, 0);
  }
};

class AnimationFixtureModel : public IAnimationModel
{
public:
  std::deque<AnimationFixtureLevel> _levels;
  int32_t _memory = -1;
  int32_t _kind = AnimTypeHardware;
  Ref<Skeleton> _skeleton;
  std::vector<int32_t> _holds; // current holds per level
  int32_t _holdCalls = 0;

  explicit AnimationFixtureModel(int32_t levels = 1) : _levels(size_t(levels)), _holds(size_t(levels)) {}

  // A memory level appended to the levels.
  AnimationFixtureLevel &AddMemoryLevel()
  {
    _memory = int32_t(_levels.size());
    _levels.emplace_back();
    _levels.back()._resolution = 1e15f;
    _holds.push_back(0);
    return _levels.back();
  }
  // A skeleton of those bones, each a root.
  void SetBones(std::initializer_list<const char *> bones)
  {
    std::string text = "class CfgSkeletons { class Fixture { skeletonInherit = \"\"; isDiscrete = 0; skeletonBones[] = {";
    bool first = true;
    for (const char *bone : bones)
    {
      text += std::string(first ? "" : ", ") + "\"" + bone + "\", \"\"";
      first = false;
    }
    text += "}; }; };";
    ParamFile config;
    ParseConfigText(config, text);
    _skeleton = new Skeleton();
    _skeleton->SetSource(new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("Fixture")));
  }
  // Whether every hold was given back.
  bool AllReleased() const
  {
    for (int32_t h : _holds)
      if (h != 0)
        return false;
    return true;
  }

  int32_t AnimLevelCount() const override { return int32_t(_levels.size()); }
  int32_t AnimMemoryLevel() const override { return _memory; }
  int32_t AnimKind() const override { return _kind; }
  const Skeleton *AnimSkeleton() const override { return _skeleton.GetRef(); }
  const char *AnimModelName() const override { return "fixture.p3d"; }
  RefString AnimLevelName(int32_t level) const override
  {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(_levels[size_t(level)]._resolution));
    return RefString(text);
  }
  float AnimResolution(int32_t level) const override { return _levels[size_t(level)]._resolution; }
  const ISelectionLevel *AnimLockLevel(int32_t level) override
  {
    _holdCalls++;
    _holds[size_t(level)]++;
    return &_levels[size_t(level)];
  }
  void AnimUnlockLevel(int32_t level) override { _holds[size_t(level)]--; }
  const ISelectionLevel *AnimMemoryLevelView() const override
  {
    return _memory >= 0 ? &_levels[size_t(_memory)] : nullptr;
  }
  Texture *AnimSectionTexture(int32_t level, int32_t section) const override
  {
    return _levels[size_t(level)]._textures[size_t(section)].GetRef();
  }
  TexMaterial *AnimSectionMaterial(int32_t level, int32_t section) const override
  {
    return _levels[size_t(level)]._materials[size_t(section)].GetRef();
  }
  void AnimSetSectionMaterial(int32_t level, int32_t section, TexMaterial *material) override
  {
    _levels[size_t(level)]._materials[size_t(section)] = material;
  }
  bool AnimIsShadowLevel(int32_t level) const override { return _levels[size_t(level)]._shadow; }
  bool AnimIsLevelLoaded(int32_t level) const override { return _levels[size_t(level)]._loaded; }
  float AnimSectionPreloadValue(int32_t level, int32_t section) const override
  {
    return _levels[size_t(level)]._preloadValues[size_t(section)];
  }
  void AnimSectionFaceUVs(int32_t level, int32_t section, AutoArray<float> &u, AutoArray<float> &v) const override
  {
    for (const auto &[pu, pv] : _levels[size_t(level)]._faceUVs[size_t(section)])
    {
      u.Add(pu);
      v.Add(pv);
    }
  }
};
