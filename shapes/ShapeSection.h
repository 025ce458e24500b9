// FaceProperties and ShapeSection: the drawing properties of a face (texture, material,
// special flags) and the section record that adds the byte range of its faces in the level's
// face stream and the range of sub-skeleton bones its vertices use.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "textures/TexMaterial.h"
#include "textures/Texture.h"

#include <cstdint>

// Bits of the special word used across the shape code.
inline constexpr int32_t SpecialNoShadow = 0x20;         // shadow disabled
inline constexpr int32_t SpecialShadowTransparent = 0x200; // transparent shadow face
inline constexpr int32_t SpecialDoubleFace = 0x1000;    // stands for two faces back to back
inline constexpr int32_t SpecialHidden = 0x400000;      // hidden
inline constexpr int32_t SpecialProxyFace = 0x10000000; // proxy face

class FaceProperties
{
public:
  using RelocatableTag = void; // handles only

  Ref<Texture> _texture;      // may be null
  Ref<TexMaterial> _material; // may be null
  int32_t _special = 0;       // special (drawing) flags
  float _areaOverTex[2] = {0, 0}; // surface area over texture area, per UV set

  TexMaterial *GetMaterial() const { return _material.GetRef(); }
  void SetMaterial(TexMaterial *material) { _material = material; }
};

class ShapeSection : public FaceProperties
{
public:
  using RelocatableTag = void; // handles only

  // Flag bits of sections that are not drawn.
  static constexpr uint32_t HiddenFlag = uint32_t(SpecialProxyFace);
  static constexpr uint32_t HiddenProxyFlag = uint32_t(SpecialHidden);

  int32_t _beg = 0;          // byte offset of the first face in the face stream
  int32_t _end = 0;          // byte offset just past the last face
  int32_t _minBoneIndex = 0; // first sub-skeleton bone the section's vertices use
  int32_t _bonesCount = 0;   // number of such bones

  // Whether two sections draw alike: identical texture, special flags and material.
  bool IsSameProperties(const ShapeSection &other) const
  {
    return _texture == other._texture && _special == other._special && _material == other._material;
  }
  // Whether the section is drawn at all.
  bool IsDrawn() const { return (uint32_t(_special) & (HiddenFlag | HiddenProxyFlag)) == 0; }
  // The draw class 0 to 3 (flag bits 26 and 27).
  int32_t GetDrawClass() const { return int32_t((uint32_t(_special) >> 26) & 3); }
  // Whether the other section can be drawn in one call with this one: same material,
  // texture and bone range.
  bool SameDrawState(const ShapeSection &other) const
  {
    return _material == other._material && _texture == other._texture && _minBoneIndex == other._minBoneIndex &&
           _bonesCount == other._bonesCount;
  }
  // The section named for messages: the texture's name or "<null>", then "," and the
  // material's name when it has one, then " - " and the flags in hex when there are any.
  RefString DebugName() const;
  // Shows the frame of the section's animated texture for phase (0 to 1): frame
  // round(n * phase - 0.5) of n, ties to even, wrapped once into 0 .. n - 1. Textures of
  // fewer than 2 frames stay.
  void SetAnimationPhase(float phase);
  // The frame of n that phase selects, -1 when it names none.
  static int32_t AnimationPhaseFrame(int32_t n, float phase);
  // Makes the section's material ready for drawing. Does nothing on the server.
  void PrepareMaterial() const {}
};
