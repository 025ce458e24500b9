// StringtableParser, the reader of the XML form of a string table (stringtable.xml): items
// "Key" or "Text" with an "ID" attribute, one child element per language. The text of the
// wanted language is taken, else "Original", else "English", else the first other language.
#pragma once

#include "files/SAXParser.h"

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

class StringtableSection;

class StringtableParser : public SAXParser
{
public:
  // Fills table with the texts of language.
  StringtableParser(StringtableSection &table, const RefString &language) : _table(table), _language(language) {}

  void OnStartElement(const RefString &name, XMLAttributes &attributes) override;
  void OnEndElement(const RefString &name) override;
  void OnCharacters(const RefString &text) override;

  // Whether every item so far had a text in the wanted language (true without items).
  bool AllInLanguage() const { return _worstRating == 4; }

private:
  // Rates the open language element and closes it.
  void CloseLanguage();

  StringtableSection &_table;
  RefString _language;        // the wanted language
  RefString _itemElement;     // "Key" or "Text" while an item is open, else empty
  RefString _key;             // ID of the open item
  RefString _languageElement; // the open language element; empty when none
  RefString _bestText;        // the text chosen so far for the open item
  AutoArray<char> _text;      // character data of the open language element, all its runs
  int32_t _bestRating = 0;    // 0-4, rating of _bestText
  int32_t _worstRating = 4;   // lowest best rating of the items so far
};
