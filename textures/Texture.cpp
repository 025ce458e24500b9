#include "textures/Texture.h"

#include "textures/AbstractTextBank.h"
#include "textures/SurfaceInfo.h"

Texture::Texture() : _surface(GetDefaultSurface()) {}

Texture::~Texture() = default;

void Texture::SetName(const InternedString &name)
{
  _name = name;
  AbstractTextBank *bank = EngineTextBank();
  _surface = !_name.IsEmpty() && bank ? bank->FindSurface(_name.Text()) : GetDefaultSurface();
}

void Texture::OnLastRelease()
{
  AbstractTextBank *bank = EngineTextBank();
  if (!_name.IsEmpty() && bank)
    bank->AddToCache(this);
  else
    delete this;
}
