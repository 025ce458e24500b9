#include "objects/ObjectDestroyAnim.h"

#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryHandle.h"
#include "core/AppFrameFunctions.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"

ObjectDestroyAnim::ObjectDestroyAnim(LODShape &shape, const ParamEntry &entry)
{
  if (shape._animationKind != 2)
    shape._animationKind = 2;
  Skeleton *skeleton = shape.LoadSkeleton();
  if (!skeleton)
  {
    ReportLine("No skeleton given for %s destruction", shape.GetName().Text());
    return;
  }
  ParamEntryHandle animations = entry >> "animations";
  if (!animations || animations->IsError())
    return;
  int32_t count = animations->GetSize();
  for (int32_t i = 0; i < count; i++)
  {
    const IParamArrayValue &element = (*animations)[i];
    if (element.GetItemCount() != 3)
    {
      ReportLine("Bad animation in %s", entry.GetContext().Text());
      continue;
    }
    Entry &added = _entries.Append();
    AnimationRTName name;
    name._name = InternedString(element.GetItem(0)->GetValue().Text());
    name._skeleton = skeleton;
    added._animation = new AnimationRT(name);
    added._probability = element.GetItem(1)->GetFloat();
    added._animation->SetLooped(false);
    added._duration = element.GetItem(2)->GetFloat();
  }
  _entries.Realloc(_entries.Size());
}

int32_t ObjectDestroyAnim::SelectAnimation(float r) const
{
  int32_t count = _entries.Size();
  if (count < 2)
    return count - 1;
  for (int32_t i = 0; i < count - 1; i++)
  {
    r -= _entries[i]._probability;
    if (r <= 0)
      return i;
  }
  return count - 1;
}

float ObjectDestroyAnim::GetDuration(float r) const
{
  int32_t index = SelectAnimation(r);
  return index >= 0 ? _entries[index]._duration : 0.0f;
}

void ObjectDestroyAnim::Apply(BoneMatrices &matrices, float phase, float r, const Shape &level) const
{
  int32_t index = SelectAnimation(r);
  if (index < 0)
    return;
  _entries[index]._animation->PrepareMatrices(matrices, phase, 1.0f, level.SkinBones());
}
