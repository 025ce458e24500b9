#include "app/engine/TextBankDummy.h"

TextBankDummy::~TextBankDummy()
{
  ClearCache();
  ReleaseAnimated();
  _textures.Clear();
}

Ref<Texture> TextBankDummy::CreateTexture(ITextureSource *source)
{
  TextureDummy *texture = new TextureDummy();
  Ref<Texture> result(texture);
  texture->SetSource(source);
  return result;
}

Ref<Texture> TextBankDummy::Load(const InternedString &name, bool flag)
{
  (void)flag;
  int32_t empty = -1;
  for (int32_t i = 0; i < _textures.Size(); i++)
  {
    TextureDummy *texture = _textures[i].GetLink();
    if (!texture)
    {
      if (empty < 0)
        empty = i;
      continue;
    }
    if (texture->GetName() == name)
      return Ref<Texture>(texture);
  }
  Ref<Texture> result = TakeFromCache(name);
  if (!result)
  {
    TextureDummy *texture = new TextureDummy();
    result = texture;
    texture->SetName(name);
  }
  TextureDummy *texture = static_cast<TextureDummy *>(result.GetRef());
  if (empty >= 0)
    _textures[empty] = texture;
  else
    _textures.Add(LLink<TextureDummy>(texture));
  return result;
}

MipInfo TextBankDummy::UseMipmap(Texture *texture, int32_t level, int32_t topLevel, int32_t priority)
{
  (void)topLevel;
  (void)priority;
  MipInfo info;
  info._texture = texture;
  info._level = level;
  return info;
}

MipInfo TextBankDummy::GetLoadedMipmap(Texture *texture)
{
  MipInfo info;
  info._texture = texture;
  info._level = 0;
  return info;
}

void TextBankDummy::ForgetTexture(Texture *texture)
{
  for (LLink<TextureDummy> &link : _textures)
  {
    if (link.GetLink() == texture)
    {
      link = nullptr;
      return;
    }
  }
}
