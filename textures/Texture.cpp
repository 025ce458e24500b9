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
  _drawDistances[0] = _drawDistances[1] = 1000;
  _drawFlags[0] = _drawFlags[1] = 0;
  _drawCounters[0] = _drawCounters[1] = _drawCounters[2] = 0;
  _drawScale = 1;
}

void Texture::OnLastRelease()
{
  AbstractTextBank *bank = EngineTextBank();
  if (!_name.IsEmpty() && bank)
    bank->AddToCache(this);
  else
    delete this;
}
