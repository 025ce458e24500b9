#include "textures/AnimatedTexture.h"

#include "textures/AbstractTextBank.h"

#include <cstring>

AnimatedTexture::~AnimatedTexture()
{
  for (int32_t i = 0; i < Size(); i++)
  {
    Ref<Texture> &frame = (*this)[i];
    if (frame && frame->GetAnimation() == this)
      frame->SetAnimation(nullptr);
    frame = nullptr;
  }
  Clear();
}

const char *AnimatedTexture::GetFirstFrameName() const
{
  if (Size() == 0 || !(*this)[0])
    return "";
  return (*this)[0]->GetName().Text();
}

bool SplitAnimationName(const char *name, int32_t &prefixLength, int32_t &number, int32_t &suffixStart)
{
  if (!name || name[0] == '#')
    return false;
  const char *part = std::strrchr(name, '\\');
  if (!part)
    part = std::strrchr(name, '/');
  if (!part)
    return false;
  const char *first = std::strchr(part, '.');
  if (!first)
    return false;
  const char *second = std::strchr(first + 1, '.');
  if (!second)
    return false;
  int32_t value = 0;
  for (const char *c = first + 1; c < second; c++)
  {
    if (*c < '0' || *c > '9')
      return false;
    int32_t digit = *c - '0';
    value = value > (INT32_MAX - digit) / 10 ? INT32_MAX : value * 10 + digit;
  }
  prefixLength = int32_t(first + 1 - name);
  number = value;
  suffixStart = int32_t(second - name);
  return true;
}

int32_t AnimationFrameNumber(const char *name)
{
  int32_t prefixLength, number, suffixStart;
  return SplitAnimationName(name, prefixLength, number, suffixStart) ? number : -1;
}

Texture *GetAnimationFrame(Texture *texture, int32_t i)
{
  AnimatedTexture *animation = texture ? texture->GetAnimation() : nullptr;
  return animation ? (*animation)[i].GetRef() : texture;
}

int32_t GetAnimationFrameCount(Texture *texture)
{
  AnimatedTexture *animation = texture ? texture->GetAnimation() : nullptr;
  return animation ? animation->Size() : 1;
}

bool IsAnimationFrameReady(Texture *texture, int32_t i, int32_t level)
{
  AnimatedTexture *animation = texture ? texture->GetAnimation() : nullptr;
  if (!animation)
    return true;
  MipInfo info = animation->GetBank()->UseMipmap((*animation)[i].GetRef(), level + 1, level, 100);
  return info._level <= level;
}

namespace AnimatedTextureLocal
{

bool IsDrawable(AbstractTextBank *bank, Texture *frame)
{
  if (!frame)
    return false;
  MipInfo info = bank->GetLoadedMipmap(frame);
  return info._level >= 0 && info._level < frame->GetValueD();
}

} // namespace AnimatedTextureLocal

Texture *GetNearestReadyFrame(Texture *texture, int32_t i)
{
  AnimatedTexture *animation = texture ? texture->GetAnimation() : nullptr;
  if (!animation)
    return texture;
  AbstractTextBank *bank = animation->GetBank();
  Texture *wanted = (*animation)[i].GetRef();
  if (AnimatedTextureLocal::IsDrawable(bank, wanted))
    return wanted;
  Texture *best = nullptr;
  int32_t bestDistance = INT32_MAX;
  for (int32_t j = 0; j < animation->Size(); j++)
  {
    Texture *frame = (*animation)[j].GetRef();
    int32_t distance = j > i ? j - i : i - j;
    if (distance < bestDistance && AnimatedTextureLocal::IsDrawable(bank, frame))
    {
      best = frame;
      bestDistance = distance;
    }
  }
  return best ? best : wanted;
}

AnimatedTexture *LoadAnimatedTexture(const char *name)
{
  AbstractTextBank *bank = EngineTextBank();
  return bank ? bank->LoadAnimated(InternedString(name)) : nullptr;
}
