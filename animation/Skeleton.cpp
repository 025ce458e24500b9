#include "animation/Skeleton.h"

int32_t Skeleton::FindBone(const InternedString &name) const
{
  for (int32_t i = 0; i < _bones.Size(); i++)
    if (_bones[i]._name == name)
      return i;
  return -1;
}

Skeleton *SkeletonBank::New(const char *name)
{
  const char *text = name ? name : "";
  int32_t free = -1;
  for (int32_t i = 0; i < _skeletons.Size(); i++)
  {
    if (!_skeletons[i])
    {
      if (free < 0)
        free = i;
      continue;
    }
    if (_skeletons[i]->GetName() == text)
      return _skeletons[i].GetRef();
  }
  Ref<Skeleton> skeleton(new Skeleton(RefString(text)));
  if (free >= 0)
    _skeletons[free] = skeleton;
  else
    _skeletons.Add(skeleton);
  return skeleton.GetRef();
}

void SkeletonBank::CleanUp()
{
  for (Ref<Skeleton> &skeleton : _skeletons)
    if (skeleton && skeleton->RefCounter() == 1)
      skeleton.Free();
}

SkeletonBank &GSkeletonBank()
{
  static SkeletonBank bank;
  return bank;
}
