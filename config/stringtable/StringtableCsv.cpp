#include "config/stringtable/StringtableCsv.h"

#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/QIStream.h"

namespace
{

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The next byte without taking it, -1 at the end.
int Peek(QIStream &in)
{
  int c = in.Get();
  if (c >= 0)
    in.UnGet();
  return c;
}

} // namespace

void CsvField::Read(QIStream &in)
{
  _length = 0;
  auto keep = [this](int c) {
    if (_length < MaxLength)
      _text[_length++] = char(c);
  };
  int c;
  do
    c = in.Get();
  while (IsBlank(c));
  if (c == '"')
  {
    for (;;)
    {
      c = in.Get();
      if (c < 0)
        break;
      if (c == '"')
      {
        if (Peek(in) != '"')
          break;
        in.Get();
      }
      keep(c);
    }
    // Whatever follows the closing quote up to the end of the field is dropped.
    for (c = in.Get(); c >= 0 && c != ',' && !IsLineEnd(c); c = in.Get())
    {
    }
  }
  else
  {
    for (; c >= 0 && c != ',' && !IsLineEnd(c); c = in.Get())
      keep(c);
  }
  if (IsLineEnd(c))
    in.UnGet();
  _text[_length] = 0;
}

void ReadStringtableCsv(QIStream &in, StringtableSection &table, const char *language)
{
  CsvField field;
  // The header row.
  for (;;)
  {
    field.Read(in);
    if (StrICmp(field.Text(), "LANGUAGE") == 0)
      break;
    if (!in.SkipLine())
      return;
  }
  int32_t column = -1;
  for (int32_t i = 0;; i++)
  {
    field.Read(in);
    if (field.Length() == 0)
      break;
    if (column < 0 && StrICmp(field.Text(), language ? language : "") == 0)
      column = i;
  }
  if (column < 0)
  {
    ReportLine("Unsupported language %s in stringtable", language ? language : "");
    column = 0;
  }
  // The rows: a key, the columns before the chosen one, the text.
  while (in.SkipLine())
  {
    field.Read(in);
    if (field.Length() == 0 || StrICmp(field.Text(), "COMMENT") == 0)
      continue;
    RefString key = RefString::FromChars(field.Text(), field.Length());
    for (int32_t i = 0; i < column; i++)
      field.Read(in);
    field.Read(in);
    table.AddItem(key, RefString::FromChars(field.Text(), field.Length()));
  }
}
