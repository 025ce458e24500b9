#include "animation/Skeleton.h"

#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

#include <cstring>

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

bool SkeletonSource::SerializeBinary(SerializeBinStream &stream)
{
  stream.Transfer(_nBones);
  uint8_t bytes[2] = {uint8_t(_isDiscrete ? 1 : 0), _flag};
  stream.TransferBinary(bytes, 2);
  if (stream.IsSaving())
    return true;
  _isDiscrete = bytes[0] != 0;
  _flag = bytes[1];
  const QIStream *in = stream.GetLoadStream();
  // A skeleton addresses its bones by byte in the vertex data.
  if (stream.GetError() != 0 || !in || in->Fail() || in->Eof() || _nBones < 0 || _nBones > 256)
  {
    _nBones = 0;
    stream.SetError(LSUnsupportedFormat);
    return false;
  }
  return true;
}

SkeletonSource *SkeletonSourceBank::NewFromBinary(const RefString &name, SerializeBinStream &stream)
{
  for (const Ref<SkeletonSource> &source : _sources)
    if (strcmp(source->GetName().Text(), name.Text()) == 0)
      return source->SerializeBinary(stream) ? source.GetRef() : nullptr;
  Ref<SkeletonSource> source(new SkeletonSource(name));
  if (!source->SerializeBinary(stream))
    return nullptr;
  _sources.Add(source);
  return source.GetRef();
}

SkeletonSourceBank &GSkeletonSourceBank()
{
  static SkeletonSourceBank bank;
  return bank;
}

bool AnimationHolder::SerializeBinary(SerializeBinStream &stream)
{
  int32_t count = Size();
  stream.Transfer(count);
  if (stream.IsLoading() && count != 0)
  {
    stream.SetError(LSUnsupportedFormat);
    return false;
  }
  return true;
}

bool AnimationHolder::SerializeLevelBinary(SerializeBinStream &stream, int32_t level)
{
  (void)level;
  return SerializeBinary(stream);
}
