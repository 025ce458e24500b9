#include "config/stringtable/StringtableExtParserFunctions.h"

#include "config/stringtable/StringtableParser.h"
#include "core/MemFunctions.h"

namespace
{

constinit NoDestroy<StringtableXMLParserFunctions> XMLParserFunctions;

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

// Stand-ins until the file view opens files into bank-aware streams: no XML file is found.
bool StringtableXMLParserFunctions::OpenFile(const char *, QIFStreamB &) { return false; }

bool StringtableXMLParserFunctions::OpenFileFromBank(QFBank *, const char *, QIFStreamB &) { return false; }
