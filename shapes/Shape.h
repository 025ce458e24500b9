// One level of detail of a model: the sections it is drawn in, each a run of faces with one
// texture, one material and one set of drawing flags.
// Stand-in: holds only the sections that the engine's default drawing walks; no geometry,
// no loading and no material preparation yet.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "textures/TexMaterial.h"
#include "textures/Texture.h"

#include <cstdint>

// One section of a level.
class ShapeSection
{
public:
  using RelocatableTag = void; // handles only

  // Flag bits of sections that are not drawn.
  static constexpr uint32_t HiddenFlag = 0x10000000u;
  static constexpr uint32_t HiddenProxyFlag = 0x400000u;

  uint32_t _flags = 0;        // drawing flags; bits 26 and 27 hold the draw class
  Ref<TexMaterial> _material; // may be null
  Ref<Texture> _texture;      // may be null
  int32_t _drawParamA = 0;    // two drawing parameters that a drawing engine reads
  int32_t _drawParamB = 0;

  // Whether the section is drawn at all.
  bool IsDrawn() const { return (_flags & (HiddenFlag | HiddenProxyFlag)) == 0; }
  // The draw class 0 to 3 (flag bits 26 and 27).
  int32_t GetDrawClass() const { return int32_t((_flags >> 26) & 3); }
  // Whether the other section can be drawn in one call with this one: same material,
  // texture and drawing parameters.
  bool SameDrawState(const ShapeSection &other) const
  {
    return _material == other._material && _texture == other._texture && _drawParamA == other._drawParamA &&
           _drawParamB == other._drawParamB;
  }
  // Makes the section's material ready for drawing. Does nothing yet.
  void PrepareMaterial() const {}
};

// One level of a model.
class Shape : public RefCount
{
  AutoArray<ShapeSection> _sections;

public:
  Shape() = default;

  // Number of sections, and the section at index.
  int32_t NSections() const { return _sections.Size(); }
  const ShapeSection &GetSection(int32_t index) const { return _sections[index]; }
  // Appends a section.
  void AddSection(const ShapeSection &section) { _sections.Add(section); }
};
