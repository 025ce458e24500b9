#include "config/stringtable/StringtableExtParserFunctions.h"

#include "config/stringtable/StringtableParser.h"
#include "core/MemFunctions.h"
#include "core/StringFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "files/QIFStreamB.h"

#include <cstring>

namespace
{

constinit NoDestroy<StringtableXMLParserFunctions> XMLParserFunctions;

// The path with ".xml" for its extension when that is ".csv" (any case), else empty.
RefString XmlPathOf(const char *path)
{
  const char *dot = path ? std::strrchr(path, '.') : nullptr;
  if (!dot || StrICmp(dot, ".csv") != 0)
    return RefString();
  return RefString::FromChars(path, int32_t(dot - path)) + ".xml";
}

} // namespace

StringtableExtParserFunctions *GlobalStringtableExtParserFunctions = &XMLParserFunctions._value;

StringtableExtParserFunctions *SetStringtableExtParserFunctions(StringtableExtParserFunctions *functions)
{
  StringtableExtParserFunctions *old = GlobalStringtableExtParserFunctions;
  GlobalStringtableExtParserFunctions = functions ? functions : &XMLParserFunctions._value;
  return old;
}

bool StringtableExtParserFunctions::OpenFile(const char *, QIFStreamB &) { return false; }

bool StringtableExtParserFunctions::OpenFileFromBank(QFBank *, const char *, QIFStreamB &) { return false; }

bool StringtableExtParserFunctions::Parse(QIStream &, StringtableSection &, const char *) { return false; }

bool StringtableXMLParserFunctions::Parse(QIStream &in, StringtableSection &table, const char *language)
{
  StringtableParser parser(table, RefString(language));
  parser.Parse(in);
  return parser.AllInLanguage();
}

bool StringtableXMLParserFunctions::OpenFile(const char *path, QIFStreamB &stream)
{
  RefString xml = XmlPathOf(path);
  if (xml.IsEmpty() || !FileExists(xml.Text()))
    return false;
  stream.AutoOpen(xml.Text());
  return true;
}

bool StringtableXMLParserFunctions::OpenFileFromBank(QFBank *bank, const char *path, QIFStreamB &stream)
{
  RefString xml = XmlPathOf(path);
  if (!bank || xml.IsEmpty() || !bank->Contains(xml.Text()))
    return false;
  stream.OpenFromBank(bank, xml.Text());
  return true;
}
