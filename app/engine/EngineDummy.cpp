#include "app/engine/EngineDummy.h"

#include "app/engine/TextBankDummy.h"

EngineDummy::EngineDummy() : _textBank(new TextBankDummy()) {}

EngineDummy::~EngineDummy()
{
  for (Ref<Font> &font : _fonts)
    font->ClearSizes();
  if (_defaultFont)
    _defaultFont->ClearSizes();
  if (_debugFont)
    _debugFont->ClearSizes();
  _fonts.Clear();
  TextBankDummy *bank = _textBank;
  _textBank = nullptr;
  delete bank;
}

RefString EngineDummy::GetDeviceDescription() const { return RefString("No"); }

AbstractTextBank *EngineDummy::TextBank() { return _textBank; }

void EngineDummy::GetZRange(float, float &zMin, float &zMax) const
{
  zMin = 0.0f;
  zMax = 1.0f;
}

Engine *CreateEngine() { return new EngineDummy(); }
