// A fixture for string-table files: a temporary folder with banks reset (BankFixture), the
// English language selected, and the string tables emptied afterwards.
#pragma once

#include "config/stringtable/Stringtable.h"
#include "tests/files/BankFixture.h"

#include <string>

class StringtableFileFixture : public BankFixture
{
protected:
  void SetUp() override
  {
    BankFixture::SetUp();
    CurrentLanguage = RefString("English");
  }
  void TearDown() override
  {
    ClearStringtables();
    CurrentLanguage = RefString();
    BankFixture::TearDown();
  }
  // The text of key in the loaded tables, or "<none>".
  static std::string Text(const char *key)
  {
    const StringtableItem *item = GetStringtable().FindItem(key);
    return item ? item->_text.Text() : "<none>";
  }
};
