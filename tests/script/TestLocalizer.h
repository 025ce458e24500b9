// Test helper: a string-table lookup with the texts a test gives, installed for its
// lifetime. A key it does not hold reads as the empty text, as with the string tables.
#pragma once

#include "script/IScriptLocalizer.h"

#include <map>
#include <string>

class TestLocalizer : public IScriptLocalizer
{
public:
  explicit TestLocalizer(std::map<std::string, std::string> texts = {}) : _texts(std::move(texts))
  {
    _previous = SetScriptLocalizer(this);
  }
  ~TestLocalizer() override { SetScriptLocalizer(_previous); }
  TestLocalizer(const TestLocalizer &) = delete;
  TestLocalizer &operator=(const TestLocalizer &) = delete;

  RefString Localize(const char *key) override
  {
    auto found = _texts.find(key);
    return found == _texts.end() ? RefString() : RefString(found->second.c_str());
  }
  // Sets the text of key.
  void Set(const std::string &key, const std::string &text) { _texts[key] = text; }

private:
  std::map<std::string, std::string> _texts;
  IScriptLocalizer *_previous = nullptr;
};
