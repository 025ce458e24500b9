// The texture bank of the engine that draws nothing: one TextureDummy per name, kept by
// weak link while it is referenced, and the released-texture cache of every bank.
#pragma once

#include "app/engine/TextureDummy.h"
#include "core/Links.h"
#include "textures/AbstractTextBank.h"

class TextBankDummy : public AbstractTextBank
{
public:
  TextBankDummy() = default;
  // Clears the cache, releases the animated textures, then the list of live textures.
  ~TextBankDummy() override;

  // A new unnamed texture over the source, read at once; not entered in the list.
  Ref<Texture> CreateTexture(ITextureSource *source) override;
  // The live texture of the name (compared by handle), else the cached one, else a new
  // one; entered in the first empty entry of the list.
  Ref<Texture> Load(const InternedString &name, bool flag) override;
  // The texture and the level asked for, unchanged.
  MipInfo UseMipmap(Texture *texture, int32_t level, int32_t topLevel, int32_t priority) override;
  // The texture and level 0.
  MipInfo GetLoadedMipmap(Texture *texture) override;
  // Nothing: the bank holds no file data.
  void OnBankReleased(QFBank *bank) override { (void)bank; }
  // Empties the texture's entry of the list.
  void ForgetTexture(Texture *texture) override;

  // The entries of the list (empty ones included).
  int32_t NEntries() const { return _textures.Size(); }

private:
  LLinkArray<TextureDummy> _textures; // an entry whose texture left is empty and reused
};
