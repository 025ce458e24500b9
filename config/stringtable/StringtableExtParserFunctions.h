// The pluggable reader of string-table formats other than CSV, and its XML implementation,
// which is installed from start-up on: asking for a .csv table finds a .xml file of the same
// name first.
#pragma once

class QFBank;
class QIFStreamB;
class QIStream;
class StringtableSection;

// The interface. The base answers false everywhere (no other format).
class StringtableExtParserFunctions
{
public:
  constexpr StringtableExtParserFunctions() = default;
  virtual ~StringtableExtParserFunctions() = default;

  // Opens the table of path in this format into stream; false when there is none.
  virtual bool OpenFile(const char *path, QIFStreamB &stream);
  // The same within one bank.
  virtual bool OpenFileFromBank(QFBank *bank, const char *path, QIFStreamB &stream);
  // Reads the stream into table in language; false when not every item had that language.
  virtual bool Parse(QIStream &in, StringtableSection &table, const char *language);
};

// The XML form: for a path whose extension (from its last ".") is ".csv" in any case, the
// same path with ".xml".
class StringtableXMLParserFunctions : public StringtableExtParserFunctions
{
public:
  constexpr StringtableXMLParserFunctions() = default;

  bool OpenFile(const char *path, QIFStreamB &stream) override;
  bool OpenFileFromBank(QFBank *bank, const char *path, QIFStreamB &stream) override;
  // Reads the XML with StringtableParser; true when every item had a text in language.
  bool Parse(QIStream &in, StringtableSection &table, const char *language) override;
};

// The installed reader; never null (the XML reader unless another is installed).
extern StringtableExtParserFunctions *GlobalStringtableExtParserFunctions;
// Installs a reader (null restores the XML reader); returns the one installed before.
StringtableExtParserFunctions *SetStringtableExtParserFunctions(StringtableExtParserFunctions *functions);
