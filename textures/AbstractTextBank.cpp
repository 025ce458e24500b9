#include "textures/AbstractTextBank.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"
#include "files/BankList.h"
#include "textures/SurfaceInfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace AbstractTextBankLocal
{

// Longest base name of a texture the file-name patterns are matched against.
constexpr size_t BaseNameSize = 260;
// Longest surface or pattern name the bank builds.
constexpr size_t SurfaceNameSize = 256;

// Whether the surface's file-name pattern matches a base name: directly, or, when the
// pattern is the base name's length plus six and ends in six "?", without those six.
bool MatchSurfaceFiles(const SurfaceInfo &surface, const char *base)
{
  const char *files = surface._files.Text();
  if (!files[0])
    return false;
  if (MatchFilePattern(base, files))
    return true;
  size_t filesLength = std::strlen(files);
  size_t baseLength = std::strlen(base);
  if (filesLength != baseLength + 6 || std::strcmp(files + filesLength - 6, "??????") != 0)
    return false;
  char stem[SurfaceNameSize];
  size_t stemLength = filesLength - 6 < SurfaceNameSize - 1 ? filesLength - 6 : SurfaceNameSize - 1;
  std::memcpy(stem, files, stemLength);
  stem[stemLength] = 0;
  return MatchFilePattern(base, stem);
}

// A frame name of a series: prefix (its first prefixLength characters of name), the number
// with at least two digits, the suffix. False when it does not fit the buffer.
bool FrameName(char *buffer, size_t size, const char *name, int32_t prefixLength, int32_t number,
               const char *suffix)
{
  int written = std::snprintf(buffer, size, "%.*s%02d%s", int(prefixLength), name, int(number), suffix);
  return written >= 0 && size_t(written) < size;
}

} // namespace AbstractTextBankLocal

AbstractTextBank::AbstractTextBank() : _cacheFrame(int32_t(GlobalFrameNumber()))
{
  for (TLinkBidir<0> &list : _ageLists)
    list.InitHead();
  RegisterFreeOnDemand(this);
}

AbstractTextBank::~AbstractTextBank()
{
  ClearCache();
  _surfaces.Clear();
  while (CacheFreeOneItem() > 0)
  {
  }
  // Frames of the animated textures left may come back to the cache as they are released.
  ReleaseAnimated();
  while (CacheFreeOneItem() > 0)
  {
  }
  Unlink();
}

void AbstractTextBank::ReleaseAnimated()
{
  for (Ref<AnimatedTexture> &animated : _animated)
    animated = nullptr;
  _animated.Clear();
}

SurfaceInfo *AbstractTextBank::FindSurface(const char *name)
{
  for (const Ref<SurfaceInfo> &surface : _surfaces)
    if (!surface->_pattern.IsEmpty() && MatchWildcard(name, surface->_pattern.Text()))
      return surface.GetRef();

  // The base name: after the last backslash (a slash does not count), without extension.
  const char *start = std::strrchr(name, '\\');
  start = start ? start + 1 : name;
  char base[AbstractTextBankLocal::BaseNameSize];
  size_t length = std::strlen(start);
  if (length > sizeof base - 1)
    length = sizeof base - 1;
  std::memcpy(base, start, length);
  base[length] = 0;
  if (char *dot = std::strrchr(base, '.'))
    *dot = 0;

  for (const Ref<SurfaceInfo> &surface : _surfaces)
    if (AbstractTextBankLocal::MatchSurfaceFiles(*surface, base))
      return surface.GetRef();
  for (const Ref<SurfaceInfo> &surface : _surfaces)
    if (AbstractTextBankLocal::MatchSurfaceFiles(*surface, "default"))
      return surface.GetRef();
  return GetDefaultSurface();
}

SurfaceInfo *AbstractTextBank::NewSurfaceInfo(const char *name)
{
  for (const Ref<SurfaceInfo> &surface : _surfaces)
    if (StrICmp(surface->_name.Text(), name) == 0)
      return surface.GetRef();
  Ref<SurfaceInfo> surface = new SurfaceInfo();
  surface->Load(name);
  _surfaces.Add(surface);
  return surface.GetRef();
}

void AbstractTextBank::LoadSurfaces()
{
  ParamFile &config = GetGameConfig();
  if (config.GetEntryCount() == 0)
    return;
  ParamEntryHandle surfaces = config.FindEntry("CfgSurfaces");
  if (!surfaces)
    return;
  for (int32_t i = 0; i < surfaces->GetEntryCount(); i++)
  {
    ParamEntryHandle cls = surfaces->GetEntry(i);
    if (!cls || !cls->IsClass())
      continue;
    char name[AbstractTextBankLocal::SurfaceNameSize];
    std::snprintf(name, sizeof name, "#%s", cls->GetName());
    Ref<SurfaceInfo> surface = new SurfaceInfo();
    surface->Load(name);
    if (ParamEntryHandle pattern = cls->FindEntry("pattern"))
      surface->_pattern = InternedString(pattern->GetValue().Text());
    else
      surface->_files = InternedString((cls >> "files")->GetValue().Text());
    _surfaces.Add(surface);
  }
  _surfaces.Realloc(_surfaces.Size());
}

AnimatedTexture *AbstractTextBank::LoadAnimated(const InternedString &name)
{
  for (const Ref<AnimatedTexture> &animated : _animated)
    if (animated && animated->Size() > 0 && (*animated)[0] && (*animated)[0]->GetName() == name)
      return animated.GetRef();

  const char *text = name.Text();
  int32_t prefixLength = 0, number = 0, suffixStart = 0;
  bool numbered = SplitAnimationName(text, prefixLength, number, suffixStart);
  if (numbered)
  {
    for (const Ref<AnimatedTexture> &animated : _animated)
      if (animated && std::strncmp(animated->GetFirstFrameName(), text, size_t(prefixLength)) == 0)
        return animated.GetRef();
  }

  Ref<AnimatedTexture> animated = new AnimatedTexture(this);
  if (numbered)
  {
    const char *suffix = text + suffixStart;
    char frameName[1024];
    int32_t n = number;
    while (n > 1 && AbstractTextBankLocal::FrameName(frameName, sizeof frameName, text, prefixLength, n - 1, suffix) &&
           FileExists(frameName))
      n--;
    for (int32_t i = n; i < AnimationFrameLimit; i++)
    {
      if (!AbstractTextBankLocal::FrameName(frameName, sizeof frameName, text, prefixLength, i, suffix) ||
          !FileExists(frameName))
        break;
      Ref<Texture> frame = Load(InternedString(frameName), false);
      if (frame)
      {
        frame->SetAnimation(animated.GetRef());
        animated->Add(frame);
      }
    }
  }
  if (animated->Size() == 0)
  {
    Ref<Texture> only = Load(name, false);
    animated->Add(only);
  }
  for (Ref<AnimatedTexture> &entry : _animated)
  {
    if (!entry)
    {
      entry = animated;
      return animated.GetRef();
    }
  }
  _animated.Add(animated);
  return animated.GetRef();
}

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
  for (Ref<AnimatedTexture> &animated : _animated)
  {
    if (!animated || animated->RefCounter() > 1)
      continue;
    bool usedElsewhere = false;
    for (const Ref<Texture> &frame : *animated)
      if (frame && frame->RefCounter() > 1)
        usedElsewhere = true;
    if (!usedElsewhere)
      animated = nullptr;
  }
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

void ConvertTextureName(const char *name, AutoArray<char> &out)
{
  out.Resize(0);
  for (const char *c = name; *c; c++)
    out.Add(*c);
  out.Add(0);
  char *file = out.Data();
  for (char *c = out.Data(); *c; c++)
    if (*c == '\\' || *c == '/')
      file = c + 1;
  char *dot = std::strrchr(file, '.');
  if (dot && (std::strcmp(dot, ".tga") == 0 || std::strcmp(dot, ".png") == 0))
    std::memcpy(dot, ".paa", 4);
}

Ref<Texture> LoadTexture(const InternedString &name, bool flag)
{
  if (name.IsEmpty())
    return Ref<Texture>();
  AbstractTextBank *bank = EngineTextBank();
  if (!bank)
    return Ref<Texture>();
  if (AnimationFrameNumber(name.Text()) < 0)
    return bank->Load(name, flag);
  AnimatedTexture *animated = bank->LoadAnimated(name);
  return (*animated)[0];
}
