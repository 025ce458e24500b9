#include "textures/AbstractTextBank.h"

#include "textures/SurfaceInfo.h"

#include <cmath>

AbstractTextBank::AbstractTextBank() : _cacheFrame(int32_t(GlobalFrameNumber()))
{
  for (TLinkBidir<0> &list : _ageLists)
    list.InitHead();
  RegisterFreeOnDemand(this);
}

AbstractTextBank::~AbstractTextBank()
{
  ClearCache();
  Unlink();
}

SurfaceInfo *AbstractTextBank::FindSurface(const char *name)
{
  (void)name;
  return GetDefaultSurface();
}

void AbstractTextBank::LoadSurfaces() {}

void AbstractTextBank::SetMipBias(float bias)
{
  _mipBias = bias;
  _texelAreaFactor = std::exp(-bias * 1.3862944f);
}

void AbstractTextBank::AddToCache(Texture *texture)
{
  int32_t size = texture->GetMemoryControlled();
  texture->InsertBefore(&_ageLists[0]);
  for (int32_t k = 0; k < CacheAges; k++)
  {
    _cacheCount[k]++;
    _cacheBytes[k] += size;
  }
  texture->SetStored(size, _cacheFrame);
}

void AbstractTextBank::RemoveFromCache(Texture *texture)
{
  uint32_t age = texture->FramesSinceStamp(_cacheFrame);
  for (int32_t k = age < 2 ? int32_t(age) : 2; k < CacheAges; k++)
  {
    _cacheCount[k]--;
    _cacheBytes[k] -= texture->GetStoredSize();
  }
  texture->ClearStored();
  texture->Unlink();
}

Ref<Texture> AbstractTextBank::TakeFromCache(const InternedString &name)
{
  for (TLinkBidir<0> &list : _ageLists)
  {
    for (TLinkBidir<0> *link = list.Prev(); link != &list; link = link->Prev())
    {
      Texture *texture = static_cast<Texture *>(link);
      if (texture->GetName() == name)
      {
        RemoveFromCache(texture);
        return Ref<Texture>(texture);
      }
    }
  }
  return Ref<Texture>();
}

uint32_t AbstractTextBank::CacheFreeOneItem()
{
  for (int32_t k = CacheAges - 1; k >= 0; k--)
  {
    if (_ageLists[k].IsEmptyList())
      continue;
    Texture *texture = static_cast<Texture *>(_ageLists[k].Next());
    uint32_t size = uint32_t(texture->GetStoredSize());
    RemoveFromCache(texture);
    delete texture;
    return size;
  }
  return 0;
}

void AbstractTextBank::ClearCache()
{
  while (!_ageLists[0].IsEmptyList() || !_ageLists[1].IsEmptyList() || !_ageLists[2].IsEmptyList())
    CacheFreeOneItem();
}

RefString AbstractTextBank::CacheDebugName() { return RefString("TexCache"); }

void AbstractTextBank::CacheStartFrame()
{
  _ageLists[1].MoveListBefore(&_ageLists[2]);
  _ageLists[0].MoveListBefore(&_ageLists[1]);
  _cacheCount[1] = _cacheCount[0];
  _cacheBytes[1] = _cacheBytes[0];
  _cacheCount[0] = 0;
  _cacheBytes[0] = 0;
  _cacheFrame = int32_t(uint32_t(_cacheFrame) + 1); // wraps after 2^32 frames
}

Ref<Texture> LoadTexture(const InternedString &name, bool flag)
{
  if (name.IsEmpty())
    return Ref<Texture>();
  AbstractTextBank *bank = EngineTextBank();
  if (!bank)
    return Ref<Texture>();
  return bank->Load(name, flag);
}
