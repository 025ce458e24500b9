// Animations of how a model's parts look on one object: a named selection hidden and shown,
// given another texture or material, switched through the frames of an animated texture
// (all on the object's own copies of the level's sections), or its texture coordinates
// scrolled through a coordinate-changing material on the model's sections.
#pragma once

#include "animation/AnimationMember.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"

#include <cstdint>

class Texture;
class TexMaterial;

// The flag of a section copy that is not drawn.
inline constexpr int32_t SectionCopyHidden = 0x400000;

// An object's own copies of the sections of one level.
class IAnimationSectionCopies
{
public:
  virtual ~IAnimationSectionCopies() = default;
  // Makes the copies of the level's sections (the first time only).
  virtual void CopySections() = 0;
  virtual int32_t CopyCount() const = 0;
  virtual int32_t GetCopySpecial(int32_t section) const = 0;
  virtual void SetCopySpecial(int32_t section, int32_t flags) = 0;
  virtual Texture *GetCopyTexture(int32_t section) const = 0;
  virtual void SetCopyTexture(int32_t section, Texture *texture) = 0;
  virtual TexMaterial *GetCopyMaterial(int32_t section) const = 0;
  virtual void SetCopyMaterial(int32_t section, TexMaterial *material) = 0;
};

// Per level the index of a named selection, -1 when not bound.
class AnimationSectionBase
{
protected:
  int32_t _index[MaxAnimationLevels];

public:
  AnimationSectionBase() { Reset(); }
  virtual ~AnimationSectionBase() = default;
  // No section kind has a definition: "No def" and null.
  virtual const AnimationDef *GetDef() const;
  // Every level unbound.
  void Reset();
  int32_t GetIndex(int32_t level) const { return AnimationBase::ValidLevel(level) ? _index[level] : -1; }
};

// Hides, shows, retextures and changes the material of a selection's sections.
class AnimationSection : public AnimationSectionBase
{
public:
  AnimationDef _names; // selection and alternative, lower-case

  // Binds the level to the selection named in the pair (or by name and alternative).
  void InitLevelByNames(IAnimationModel &model, int32_t level, const AnimationDef &names);
  void InitLevel(IAnimationModel &model, int32_t level, const InternedString &name, const InternedString &alt);
  void LevelUnloaded(IAnimationModel &model, int32_t level);
  // Changes the object's copies of the selection's sections.
  void Hide(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level) const;
  void Unhide(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level) const;
  void SetTexture(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level, Texture *texture) const;
  void SetMaterial(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level, TexMaterial *material) const;
  // The model's texture of the selection's first section in the lowest bound level that has
  // one; null when none.
  Texture *GetFirstTexture(IAnimationModel &model) const;
};

// Switches the sections of a selection through the frames of their animated textures.
class AnimationAnimatedTexture : public AnimationSectionBase
{
  AutoArray<Ref<Texture>> _textures[MaxAnimationLevels]; // per level: the sections' textures

public:
  AnimationDef _names; // selection and alternative, lower-case

  // Unbinds every level, then stores the names lower-case.
  void SetSelectionNames(const char *selection, const char *alt);
  // Binds the level and takes the textures of the selection's sections.
  void InitLevel(IAnimationModel &model, int32_t level, const AnimationDef &names);
  void LevelUnloaded(IAnimationModel &model, int32_t level);
  // The frame nearest phase (0..1) of each section's series; a section without a texture or
  // of one frame is left alone. A phase that is not a number gives frame 0.
  void SetPhase(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level, float phase) const;
  // Frame number frame of each section's series; a section whose series has no such frame
  // is left alone.
  void SetFrame(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level, int32_t frame) const;
  // As SetFrame, but a frame whose data are not loaded gives way to the loaded frame nearest
  // to it (the frame itself when none is loaded).
  void SetFrameLoaded(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level, int32_t frame) const;
  // Whether frame number frame of every section's series that has it can be drawn now (true
  // for an unbound level); every section is asked, so each missing frame is requested.
  bool IsFrameReady(IAnimationModel &model, int32_t level, int32_t frame) const;
  // Asks every frame of the animated textures of the lowest bound level that is loaded to
  // preload for the size factor; true when all are ready (or no level qualifies).
  bool Preload(IAnimationModel &model, float size) const;
  // The same for one level: true for an unbound level, else true only when every frame of
  // each section's series (each series asked once for consecutive sections) is ready.
  bool PreloadLevel(IAnimationModel &model, int32_t level, float size) const;
};

// Scrolls the texture coordinates of a selection's sections on skinned models.
class AnimationUV
{
  int32_t _index[MaxAnimationLevels];
  // Per level, on models animated vertex by vertex: the texture coordinates of every vertex
  // of every face of the selection's sections, in section, face and vertex order (0 for the
  // faces of a section without texture).
  AutoArray<float> _u[MaxAnimationLevels];
  AutoArray<float> _v[MaxAnimationLevels];
  AnimationDef _names;

  // Takes the level's texture coordinates of the selection's faces.
  void TakeCoordinates(IAnimationModel &model, int32_t level);

public:
  AnimationUV();
  // The selection (lower-case); every level unbound.
  void SetSelectionName(const char *name);
  // Binds the level; on models animated vertex by vertex takes the texture coordinates of
  // the selection's faces; on skinned models gives each section of the selection its own
  // coordinate-changing material ("$" + material name + "_UVChange", or "$Default_UVChange"),
  // keeping one the section has already.
  void InitLevel(IAnimationModel &model, int32_t level);
  // Frees the level's texture coordinates; the binding stays.
  void LevelUnloaded(IAnimationModel &model, int32_t level);
  // Sets the offset of the selection's coordinate-changing materials.
  void UVOffset(IAnimationModel &model, float u, float v, int32_t level) const;
  void Restore(IAnimationModel &model, int32_t level) const;
  int32_t GetIndex(int32_t level) const { return AnimationBase::ValidLevel(level) ? _index[level] : -1; }
  // The level's texture coordinates taken by InitLevel (empty when none).
  const AutoArray<float> &GetU(int32_t level) const;
  const AutoArray<float> &GetV(int32_t level) const;
};
