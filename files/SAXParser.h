// SAXParser, the small event-driven reader of XML-like markup: one pass over a stream that
// calls the parser object's handlers for elements and character data. It is forgiving: nesting
// is not checked and declarations, comments and processing instructions are skipped.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

class QIStream;

// The attributes of a start tag in the order they appear.
class XMLAttributes
{
public:
  struct Attribute
  {
    using RelocatableTag = void; // two handles

    RefString _name;
    RefString _value; // may be empty
  };

  // Appends a pair.
  void Add(const RefString &name, const RefString &value) { _items.Add(Attribute{name, value}); }
  // The first pair whose name equals name exactly (null counts as ""), or null.
  const Attribute *Find(const char *name) const;
  // Number of pairs and the pair at an index.
  int32_t Size() const { return _items.Size(); }
  const Attribute &operator[](int32_t index) const { return _items[index]; }

private:
  AutoArray<Attribute> _items;
};

class SAXParser
{
public:
  SAXParser() = default;
  virtual ~SAXParser() = default;

  // Start and end of a document.
  virtual void OnStartDocument() {}
  virtual void OnEndDocument() {}
  // A start tag with its attributes (which live only during the call).
  virtual void OnStartElement(const RefString &name, XMLAttributes &attributes)
  {
    (void)name;
    (void)attributes;
  }
  // An end tag (also right after the start tag of an empty element).
  virtual void OnEndElement(const RefString &name) { (void)name; }
  // A run of character data, never empty.
  virtual void OnCharacters(const RefString &text) { (void)text; }

  // Reads the document; true when it was read to its end (or a handler stopped it), false
  // when the stream failed ("XML parsing error: cannot read the source file").
  bool Parse(QIStream &in);

  // Ends the parse after the current handler.
  void Stop() { _stop = true; }

protected:
  bool _stop = false;                // set by a handler to end parsing
  bool _trimText = true;             // character data loses leading and trailing blanks
  bool _decodeAttributeEntities = true; // entities in quoted attribute values are decoded
};

// Scanning helpers, each reading from the stream's current position.
// Takes bytes up to 0x20 and stops before the first larger one.
void XmlSkipWhitespace(QIStream &in);
// Takes ASCII letters and digits.
RefString XmlReadName(QIStream &in);
// Takes bytes up to one of 0x20 or below or "=".
RefString XmlReadAttributeName(QIStream &in);
// Reads "= value" (quoted or bare letters and digits); empty when no "=" follows.
RefString XmlReadAttributeValue(QIStream &in, bool decode);
// Reads character data up to "<": line ends and control bytes become single blanks and
// entities are decoded; with trim, leading and trailing bytes up to 0x20 are removed.
RefString XmlReadText(QIStream &in, bool trim);
// Reads an entity after its "&" (at most 32 bytes up to ";") and gives its character;
// numeric entities give their low 8 bits; NUL and unknown names give "?".
char XmlDecodeEntity(QIStream &in);
