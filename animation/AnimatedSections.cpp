#include "animation/AnimatedSections.h"

#include "core/AppFrameFunctions.h"
#include "textures/AnimatedTexture.h"
#include "textures/TexMaterialUVChange.h"
#include "textures/Texture.h"

#include <cmath>

namespace AnimatedSectionsFile
{

// Calls change(section) for each section of the selection index in the held level (with the
// object's copies made first); nothing for a negative index.
template <class Change>
void ForEachSection(IAnimationSectionCopies *copies, IAnimationModel &model, int32_t level, int32_t index,
                    Change &&change)
{
  if (index < 0)
    return;
  AnimationLevelLock lock(model, level);
  const NamedSelection *selection = lock.View() && index < lock.View()->SelectionCount() ? lock.View()->SelectionAt(index) : nullptr;
  if (!selection)
    return;
  if (copies)
    copies->CopySections();
  const AutoArray<int32_t> &sections = selection->Sections();
  for (int32_t i = 0; i < sections.Size(); i++)
    if (!copies || (sections[i] >= 0 && sections[i] < copies->CopyCount()))
      change(i, sections[i]);
}

// Frame number frame of texture's series (through pick) on the copy of section s, when the
// series has it.
void PutFrame(IAnimationSectionCopies &copies, int32_t s, Texture *texture, int32_t frame,
              Texture *(*pick)(Texture *, int32_t))
{
  if (!texture || frame < 0 || GetAnimationFrameCount(texture) <= frame)
    return;
  copies.SetCopyTexture(s, pick(texture, frame));
}

// Asks a texture for the detail an area factor needs, as a level's textures are asked when
// they preload; whether it can be drawn now.
bool PreloadTexture(Texture *texture, float size, float sectionValue)
{
  return texture->PrepareForArea(size, sectionValue, 0, nullptr) && texture->IsReady();
}

// Texture coordinates of no level.
const AutoArray<float> NoCoordinates;

} // namespace AnimatedSectionsFile

// ---- AnimationSectionBase ----

const AnimationDef *AnimationSectionBase::GetDef() const
{
  LogLine("%s", "No def");
  return nullptr;
}

void AnimationSectionBase::Reset()
{
  for (int32_t &index : _index)
    index = -1;
}

// ---- AnimationSection ----

void AnimationSection::InitLevelByNames(IAnimationModel &model, int32_t level, const AnimationDef &names)
{
  InitLevel(model, level, names._selection, names._altSelection);
}

void AnimationSection::InitLevel(IAnimationModel &model, int32_t level, const InternedString &name,
                                 const InternedString &alt)
{
  if (AnimationBase::ValidLevel(level))
    _index[level] = FindNamedSelInLevel(model, level, name, alt);
}

void AnimationSection::LevelUnloaded(IAnimationModel &model, int32_t level)
{
  (void)model;
  if (AnimationBase::ValidLevel(level))
    _index[level] = -1;
}

void AnimationSection::Hide(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level) const
{
  AnimatedSectionsFile::ForEachSection(&copies, model, level, GetIndex(level), [&](int32_t, int32_t s) {
    copies.SetCopySpecial(s, copies.GetCopySpecial(s) | SectionCopyHidden);
  });
}

void AnimationSection::Unhide(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level) const
{
  AnimatedSectionsFile::ForEachSection(&copies, model, level, GetIndex(level), [&](int32_t, int32_t s) {
    copies.SetCopySpecial(s, copies.GetCopySpecial(s) & ~SectionCopyHidden);
  });
}

void AnimationSection::SetTexture(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level,
                                  Texture *texture) const
{
  AnimatedSectionsFile::ForEachSection(&copies, model, level, GetIndex(level),
                                       [&](int32_t, int32_t s) { copies.SetCopyTexture(s, texture); });
}

void AnimationSection::SetMaterial(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level,
                                   TexMaterial *material) const
{
  AnimatedSectionsFile::ForEachSection(&copies, model, level, GetIndex(level),
                                       [&](int32_t, int32_t s) { copies.SetCopyMaterial(s, material); });
}

Texture *AnimationSection::GetFirstTexture(IAnimationModel &model) const
{
  for (int32_t level = 0; level < MaxAnimationLevels && level < model.AnimLevelCount(); level++)
  {
    if (_index[level] < 0)
      continue;
    AnimationLevelLock lock(model, level);
    const NamedSelection *selection =
        lock.View() && _index[level] < lock.View()->SelectionCount() ? lock.View()->SelectionAt(_index[level]) : nullptr;
    if (selection && selection->Sections().Size() > 0)
      return model.AnimSectionTexture(level, selection->Sections()[0]);
  }
  return nullptr;
}

// ---- AnimationAnimatedTexture ----

void AnimationAnimatedTexture::SetSelectionNames(const char *selection, const char *alt)
{
  Reset();
  _names._selection = InternLowerCase(selection);
  _names._altSelection = InternLowerCase(alt);
}

void AnimationAnimatedTexture::InitLevel(IAnimationModel &model, int32_t level, const AnimationDef &names)
{
  if (!AnimationBase::ValidLevel(level))
    return;
  _index[level] = FindNamedSelInLevel(model, level, names._selection, names._altSelection);
  if (_index[level] < 0)
    return;
  AutoArray<Ref<Texture>> &textures = _textures[level];
  textures.Clear();
  AnimatedSectionsFile::ForEachSection(static_cast<IAnimationSectionCopies *>(nullptr), model, level, _index[level],
                                       [&](int32_t, int32_t s) { textures.Add(Ref<Texture>(model.AnimSectionTexture(level, s))); });
  textures.Realloc(textures.Size());
}

void AnimationAnimatedTexture::LevelUnloaded(IAnimationModel &model, int32_t level)
{
  (void)model;
  if (!AnimationBase::ValidLevel(level))
    return;
  _textures[level].Clear();
  _index[level] = -1;
}

void AnimationAnimatedTexture::SetPhase(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level,
                                        float phase) const
{
  AnimatedSectionsFile::ForEachSection(&copies, model, level, GetIndex(level), [&](int32_t i, int32_t s) {
    Texture *texture = i < _textures[level].Size() ? _textures[level][i].GetRef() : nullptr;
    int32_t n = texture ? GetAnimationFrameCount(texture) : 0;
    if (n <= 1)
      return;
    // Rounded and kept within the frames in floating point, so that no phase (not a number,
    // infinite, huge) reaches an integer conversion out of range; not a number is frame 0.
    float frame = std::nearbyint(phase * float(n) - 0.5f);
    if (!(frame > 0))
      frame = 0;
    if (frame > float(n - 1))
      frame = float(n - 1);
    copies.SetCopyTexture(s, GetAnimationFrame(texture, int32_t(frame)));
  });
}

void AnimationAnimatedTexture::SetFrame(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level,
                                        int32_t frame) const
{
  AnimatedSectionsFile::ForEachSection(&copies, model, level, GetIndex(level), [&](int32_t i, int32_t s) {
    Texture *texture = i < _textures[level].Size() ? _textures[level][i].GetRef() : nullptr;
    AnimatedSectionsFile::PutFrame(copies, s, texture, frame, &GetAnimationFrame);
  });
}

void AnimationAnimatedTexture::SetFrameLoaded(IAnimationSectionCopies &copies, IAnimationModel &model, int32_t level,
                                              int32_t frame) const
{
  AnimatedSectionsFile::ForEachSection(&copies, model, level, GetIndex(level), [&](int32_t i, int32_t s) {
    Texture *texture = i < _textures[level].Size() ? _textures[level][i].GetRef() : nullptr;
    AnimatedSectionsFile::PutFrame(copies, s, texture, frame, &GetNearestReadyFrame);
  });
}

bool AnimationAnimatedTexture::IsFrameReady(IAnimationModel &model, int32_t level, int32_t frame) const
{
  (void)model;
  if (GetIndex(level) < 0)
    return true;
  // A negative frame is in no series.
  if (frame < 0)
    return true;
  bool ready = true;
  for (const Ref<Texture> &texture : _textures[level])
    if (texture && GetAnimationFrameCount(texture.GetRef()) > frame &&
        !IsAnimationFrameReady(texture.GetRef(), frame, 0))
      ready = false;
  return ready;
}

bool AnimationAnimatedTexture::Preload(IAnimationModel &model, float size) const
{
  for (int32_t level = 0; level < MaxAnimationLevels && level < model.AnimLevelCount(); level++)
    if (_index[level] >= 0 && model.AnimIsLevelLoaded(level))
      return PreloadLevel(model, level, size);
  return true;
}

bool AnimationAnimatedTexture::PreloadLevel(IAnimationModel &model, int32_t level, float size) const
{
  bool ready = true;
  const AnimatedTexture *previous = nullptr;
  AnimatedSectionsFile::ForEachSection(static_cast<IAnimationSectionCopies *>(nullptr), model, level, GetIndex(level),
                                       [&](int32_t i, int32_t s) {
    Texture *texture = i < _textures[level].Size() ? _textures[level][i].GetRef() : nullptr;
    AnimatedTexture *series = texture ? texture->GetAnimation() : nullptr;
    if (!series || series == previous)
    {
      previous = series;
      return;
    }
    previous = series;
    float value = model.AnimSectionPreloadValue(level, s);
    // Every frame is asked, so that all of them are requested.
    for (const Ref<Texture> &frame : *series)
      if (frame && !AnimatedSectionsFile::PreloadTexture(frame.GetRef(), size, value))
        ready = false;
  });
  return ready;
}

// ---- AnimationUV ----

AnimationUV::AnimationUV()
{
  for (int32_t &index : _index)
    index = -1;
}

void AnimationUV::SetSelectionName(const char *name)
{
  _names._selection = InternLowerCase(name);
  _names._altSelection = InternedString();
  for (int32_t &index : _index)
    index = -1;
}

void AnimationUV::InitLevel(IAnimationModel &model, int32_t level)
{
  if (!AnimationBase::ValidLevel(level))
    return;
  _index[level] = FindNamedSelInLevel(model, level, _names._selection, _names._altSelection);
  if (_index[level] < 0)
    return;
  if (model.AnimKind() == AnimTypeSoftware)
  {
    TakeCoordinates(model, level);
    return;
  }
  if (model.AnimKind() != AnimTypeHardware)
    return;
  if (model.AnimIsShadowLevel(level))
  {
    ReportLine("Warning: Shadow volume '%s' has got irrelevant selection '%s'", model.AnimModelName(),
               _names._selection.Text());
    return;
  }
  AnimatedSectionsFile::ForEachSection(static_cast<IAnimationSectionCopies *>(nullptr), model, level, _index[level],
                                       [&](int32_t, int32_t s) {
    TexMaterial *material = model.AnimSectionMaterial(level, s);
    // A section that another owner gave its own material already keeps it, so that both
    // owners' offsets reach the same material.
    if (dynamic_cast<TexMaterialUVChange *>(material))
      return;
    Ref<TexMaterialUVChange> change;
    if (material)
    {
      RefString name = RefString("$") + material->GetName() + RefString("_UVChange");
      change = new TexMaterialUVChange(TexMaterialKey(InternedString(name.Text()), material->_type.GetRef()), *material);
    }
    else
    {
      TexMaterial plain;
      change = new TexMaterialUVChange(TexMaterialKey(InternedString("$Default_UVChange"), plain._type.GetRef()), plain);
    }
    model.AnimSetSectionMaterial(level, s, change.GetRef());
  });
}

void AnimationUV::TakeCoordinates(IAnimationModel &model, int32_t level)
{
  AutoArray<float> &u = _u[level], &v = _v[level];
  u.Clear();
  v.Clear();
  AnimatedSectionsFile::ForEachSection(static_cast<IAnimationSectionCopies *>(nullptr), model, level, _index[level],
                                       [&](int32_t, int32_t s) {
    int32_t start = u.Size();
    model.AnimSectionFaceUVs(level, s, u, v);
    // Both arrays stay one entry per face vertex, whatever the model appended.
    int32_t end = u.Size() < v.Size() ? u.Size() : v.Size();
    u.Resize(end);
    v.Resize(end);
    if (!model.AnimSectionTexture(level, s))
      for (int32_t k = start; k < end; k++)
        u[k] = v[k] = 0;
  });
  u.Realloc(u.Size());
  v.Realloc(v.Size());
}

void AnimationUV::LevelUnloaded(IAnimationModel &model, int32_t level)
{
  (void)model;
  if (!AnimationBase::ValidLevel(level))
    return;
  _u[level].Clear();
  _v[level].Clear();
}

const AutoArray<float> &AnimationUV::GetU(int32_t level) const
{
  return AnimationBase::ValidLevel(level) ? _u[level] : AnimatedSectionsFile::NoCoordinates;
}

const AutoArray<float> &AnimationUV::GetV(int32_t level) const
{
  return AnimationBase::ValidLevel(level) ? _v[level] : AnimatedSectionsFile::NoCoordinates;
}

void AnimationUV::UVOffset(IAnimationModel &model, float u, float v, int32_t level) const
{
  if (GetIndex(level) < 0 || model.AnimKind() == AnimTypeNone)
    return;
  if (model.AnimKind() == AnimTypeSoftware)
  {
    LogLine("%s", "AnimTypeSoftware unexpected in AnimationUV::UVOffset");
    return;
  }
  if (model.AnimIsShadowLevel(level))
    return;
  AnimatedSectionsFile::ForEachSection(static_cast<IAnimationSectionCopies *>(nullptr), model, level, _index[level],
                                       [&](int32_t, int32_t s) {
    if (auto *change = dynamic_cast<TexMaterialUVChange *>(model.AnimSectionMaterial(level, s)))
      change->SetUVOffset(u, v);
  });
}

void AnimationUV::Restore(IAnimationModel &model, int32_t level) const
{
  if (GetIndex(level) >= 0 && model.AnimKind() == AnimTypeSoftware)
    LogLine("%s", "AnimTypeSoftware unexpected in AnimationUV::Restore");
}
