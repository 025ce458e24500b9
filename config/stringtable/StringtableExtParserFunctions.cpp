#include "config/stringtable/StringtableExtParserFunctions.h"

#include "config/stringtable/StringtableParser.h"
#include "core/MemFunctions.h"
#include "core/StringFunctions.h"
#include "files/FileOnDisk.h"
#include "files/QIFStream.h"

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

bool StringtableExtParserFunctions::OpenFile(const char *, QIFStream &) { return false; }

bool StringtableExtParserFunctions::OpenFileFromBank(QFBank *, const char *, QIFStream &) { return false; }

bool StringtableExtParserFunctions::Parse(QIStream &, StringtableSection &, const char *) { return false; }

bool StringtableXMLParserFunctions::Parse(QIStream &in, StringtableSection &table, const char *language)
{
  StringtableParser parser(table, RefString(language));
  parser.Parse(in);
  return parser.AllInLanguage();
}

// The disk only: the open banks are not consulted yet.
bool StringtableXMLParserFunctions::OpenFile(const char *path, QIFStream &stream)
{
  RefString xml = XmlPathOf(path);
  if (xml.IsEmpty() || !FileExistsOnDisk(xml.Text()))
    return false;
  stream.OpenFile(xml.Text());
  return true;
}

// Stand-in: entries of a bank cannot be looked up yet, so no XML table is found in one.
bool StringtableXMLParserFunctions::OpenFileFromBank(QFBank *, const char *, QIFStream &) { return false; }
