#include "files/SAXParser.h"

#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/StringFunctions.h"
#include "files/QIStream.h"

#include <cstring>

namespace
{

// Longest entity name read before giving up on a missing ";".
constexpr int32_t MaxEntityLength = 32;
// Attributes listed with an empty-attribute-name report; a tag full of "=" signs would
// otherwise write a number of lines that grows with the square of its length.
constexpr int32_t MaxReportedAttributes = 16;

using NameBuffer = AutoArray<char, MemAllocLocal<char, 256>>;
using TextBuffer = AutoArray<char, MemAllocLocal<char, 2048>>;

bool IsLetterOrDigit(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The next byte without taking it, -1 at the end.
int Peek(QIStream &in)
{
  int c = in.Get();
  if (c >= 0)
    in.UnGet();
  return c;
}

// Takes bytes up to and including the next ">".
void SkipPastTagEnd(QIStream &in)
{
  for (int c = in.Get(); c >= 0 && c != '>'; c = in.Get())
  {
  }
}

template <class Buffer> RefString ToString(const Buffer &buffer) { return RefString::FromChars(buffer.Data(), buffer.Size()); }

// Appends bytes to buffer while take(byte) holds; the first other byte stays in the stream.
template <class Take> void ReadWhile(QIStream &in, NameBuffer &buffer, Take take)
{
  for (;;)
  {
    int c = in.Get();
    if (c < 0)
      return;
    if (!take(c))
    {
      in.UnGet();
      return;
    }
    buffer.Add(char(c));
  }
}

} // namespace

const XMLAttributes::Attribute *XMLAttributes::Find(const char *name) const
{
  for (const Attribute &item : _items)
    if (std::strcmp(item._name.Text(), name ? name : "") == 0)
      return &item;
  return nullptr;
}

void XmlSkipWhitespace(QIStream &in)
{
  for (;;)
  {
    int c = in.Get();
    if (c < 0)
      return;
    if (c > 0x20)
    {
      in.UnGet();
      return;
    }
  }
}

RefString XmlReadName(QIStream &in)
{
  NameBuffer name;
  ReadWhile(in, name, IsLetterOrDigit);
  return ToString(name);
}

RefString XmlReadAttributeName(QIStream &in)
{
  NameBuffer name;
  ReadWhile(in, name, [](int c) { return c > 0x20 && c != '='; });
  return ToString(name);
}

RefString XmlReadAttributeValue(QIStream &in, bool decode)
{
  XmlSkipWhitespace(in);
  int c = in.Get();
  if (c != '=')
  {
    if (c >= 0)
      in.UnGet();
    return RefString();
  }
  XmlSkipWhitespace(in);
  c = in.Get();
  NameBuffer value;
  if (c == '"' || c == '\'')
  {
    int quote = c;
    // A NUL would end the value's text early: it becomes "?" as a decoded NUL does.
    for (c = in.Get(); c >= 0 && c != quote; c = in.Get())
      value.Add(decode && c == '&' ? XmlDecodeEntity(in) : c == 0 ? '?' : char(c));
  }
  else if (IsLetterOrDigit(c))
  {
    value.Add(char(c));
    ReadWhile(in, value, IsLetterOrDigit);
  }
  else if (c >= 0)
    in.UnGet();
  return ToString(value);
}

RefString XmlReadText(QIStream &in, bool trim)
{
  if (trim)
    XmlSkipWhitespace(in);
  TextBuffer text;
  for (;;)
  {
    int c = in.Get();
    if (c < 0)
      break;
    if (c == '<')
    {
      in.UnGet();
      break;
    }
    if (c == '\n')
    {
      while (text.Size() > 0 && text[text.Size() - 1] == ' ')
        text.Delete(text.Size() - 1);
      if (text.Size() > 0)
        text.Add(' ');
    }
    else if (c == '\r')
      continue;
    else if (c <= 0x20)
      text.Add(' ');
    else if (c == '&')
      text.Add(XmlDecodeEntity(in));
    else
      text.Add(char(c));
  }
  if (trim)
    while (text.Size() > 0 && static_cast<unsigned char>(text[text.Size() - 1]) <= 0x20)
      text.Delete(text.Size() - 1);
  return ToString(text);
}

char XmlDecodeEntity(QIStream &in)
{
  char name[MaxEntityLength + 1];
  int32_t n = 0;
  for (;;)
  {
    int c = in.Get();
    if (c < 0 || c == ';')
      break;
    if (n >= MaxEntityLength)
    {
      in.UnGet();
      break;
    }
    name[n++] = char(c);
  }
  name[n] = 0;
  if (name[0] == '#')
  {
    unsigned value = 0;
    for (const char *p = name + 1; *p >= '0' && *p <= '9'; p++)
      value = value * 10 + unsigned(*p - '0');
    char c = char(value & 0xFF);
    return c ? c : '?';
  }
  static const struct
  {
    const char *_name;
    char _char;
  } named[] = {{"amp", '&'}, {"apos", '\''}, {"quot", '"'}, {"lt", '<'}, {"gt", '>'}};
  for (const auto &entity : named)
    if (StrICmp(name, entity._name) == 0)
      return entity._char;
  LogLine("Unknown entity: '%s'", name);
  return '?';
}

bool SAXParser::Parse(QIStream &in)
{
  _stop = false;
  OnStartDocument();
  for (;;)
  {
    if (_stop)
      return true;
    GlobalAlive();
    int c = in.Get();
    if (c < 0)
    {
      OnEndDocument();
      return true;
    }
    if (in.Fail())
    {
      ReportLine("XML parsing error: cannot read the source file");
      return false;
    }
    if (c != '<')
    {
      in.UnGet();
      RefString text = XmlReadText(in, _trimText);
      if (!text.IsEmpty())
        OnCharacters(text);
      continue;
    }
    c = in.Get();
    if (c == '/')
    {
      OnEndElement(XmlReadName(in));
      SkipPastTagEnd(in);
      continue;
    }
    if (!IsLetterOrDigit(c))
    {
      if (c != '>')
        SkipPastTagEnd(in);
      continue;
    }
    in.UnGet();
    RefString name = XmlReadName(in);
    XMLAttributes attributes;
    XmlSkipWhitespace(in);
    for (c = Peek(in); c >= 0 && c != '>' && c != '/'; c = Peek(in))
    {
      RefString attribute = XmlReadAttributeName(in);
      if (!attribute.IsEmpty())
        attributes.Add(attribute, XmlReadAttributeValue(in, _decodeAttributeEntities));
      else
      {
        ReportLine("XML parsing error: empty attribute name");
        ReportLine("  <%s", name.Text());
        for (int32_t i = 0; i < attributes.Size() && i < MaxReportedAttributes; i++)
          ReportLine("    %s = \"%s\"", attributes[i]._name.Text(), attributes[i]._value.Text());
        XmlReadAttributeValue(in, _decodeAttributeEntities);
      }
      XmlSkipWhitespace(in);
    }
    OnStartElement(name, attributes);
    if (c == '/')
      OnEndElement(name);
    SkipPastTagEnd(in);
  }
}
