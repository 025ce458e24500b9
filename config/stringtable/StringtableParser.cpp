#include "config/stringtable/StringtableParser.h"

#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"

#include <cstring>

void StringtableParser::OnStartElement(const RefString &name, XMLAttributes &attributes)
{
  if (!_itemElement.IsEmpty())
  {
    if (!_languageElement.IsEmpty())
      ReportLine("Unexpected stringtable format inside <Text ID=\"%s\"><%s>", _key.Text(), _languageElement.Text());
    _languageElement = name;
    _text.Resize(0);
    return;
  }
  if (name != "Key" && name != "Text")
    return;
  const XMLAttributes::Attribute *id = attributes.Find("ID");
  if (!id)
    return;
  _itemElement = name;
  _key = id->_value;
  _languageElement = RefString();
  _bestText = RefString();
  _bestRating = 0;
}

void StringtableParser::OnCharacters(const RefString &text)
{
  // An element's text may arrive in several runs (around a comment, for one); all are kept.
  if (_languageElement.IsEmpty())
    return;
  for (int32_t i = 0; i < text.GetLength(); i++)
    _text.Add(text.Text()[i]);
}

void StringtableParser::CloseLanguage()
{
  int32_t rating;
  if (StrICmp(_languageElement.Text(), _language.Text()) == 0)
    rating = 4;
  else if (StrICmp(_languageElement.Text(), "Original") == 0)
    rating = 3;
  else if (StrICmp(_languageElement.Text(), "English") == 0)
    rating = 2;
  else
    rating = 1;
  // Among ratings 2 to 4 a later element of the same rating replaces an earlier one; of the
  // other languages only the first counts.
  bool take = rating == 1 ? _bestRating == 0 : rating >= _bestRating;
  if (take)
  {
    _bestText = RefString::FromChars(_text.Data(), _text.Size());
    _bestRating = rating;
  }
  _languageElement = RefString();
  _text.Resize(0);
}

void StringtableParser::OnEndElement(const RefString &name)
{
  if (_itemElement.IsEmpty())
    return;
  if (name != _itemElement)
  {
    if (!_languageElement.IsEmpty())
      CloseLanguage();
    return;
  }
  if (!_languageElement.IsEmpty())
  {
    ReportLine("Unexpected stringtable format inside <Text ID=\"%s\"><%s>", _key.Text(), _languageElement.Text());
    _languageElement = RefString();
    _text.Resize(0);
  }
  if (!_key.IsEmpty())
  {
    if (_bestRating < _worstRating)
      _worstRating = _bestRating;
    _table.AddItem(_key, _bestText);
  }
  _key = RefString();
  _itemElement = RefString();
}
