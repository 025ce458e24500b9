#include "textures/TextureSourceProc.h"

#include "files/RequestableObject.h"

bool TextureSourceProcFactory::CanOpen(const char *) { return false; }

bool TextureSourceProcFactory::PreloadHeader(const char *, RequestableObject *owner, RequestContext *context)
{
  if (owner)
    owner->RequestDone(context, 0);
  delete context;
  return true;
}

ITextureSource *TextureSourceProcFactory::Create(const char *, MipmapLevel *, int32_t) { return nullptr; }

TextureSourceProcFactory &GetTextureSourceProcFactory()
{
  static TextureSourceProcFactory factory;
  return factory;
}
