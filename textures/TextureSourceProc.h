// The factory of procedural texture sources, whose whole description is a texture name
// beginning with "#".
// Stand-in: parses no procedural description yet, so it creates no source.
#pragma once

#include "textures/TextureSource.h"

class TextureSourceProcFactory : public ITextureSourceFactory
{
public:
  // False: no description parses yet.
  bool CanOpen(const char *name) override;
  // Nothing to read: tells the handler at once and answers true.
  bool PreloadHeader(const char *name, RequestableObject *owner, RequestContext *context) override;
  // Null: no description parses yet.
  ITextureSource *Create(const char *name, MipmapLevel *levels, int32_t maxLevels) override;
  int32_t GetTextureKind(const char *) override { return TextureKindColor; }
  int32_t GetMaxFilter(const char *) override { return 0; }
};

// The one factory of procedural sources.
TextureSourceProcFactory &GetTextureSourceProcFactory();
