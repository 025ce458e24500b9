// The comma-separated form of a string table (stringtable.csv, after preprocessing): a
// "LANGUAGE" row names the language columns, every later row holds a key and its texts.
#pragma once

#include <cstdint>

class QIStream;
class StringtableSection;

// Reads the text of a CSV string table into table, taking the column of language (the first
// column when the header does not name it, reported as "Unsupported language %s in
// stringtable"). Rows before the "LANGUAGE" row, rows without a key and "COMMENT" rows load
// nothing.
void ReadStringtableCsv(QIStream &in, StringtableSection &table, const char *language);

// One field of a CSV line (lines end at LF, CR LF or CR). Reading starts after blanks; a field ends at "," (taken) or at
// a line end (left, so the later fields of the line read empty). A field that begins with a
// double quote runs to the next lone double quote ("" stands for one, line ends belong to the
// text) and what follows it up to "," or the line end is dropped. At most MaxLength
// characters are kept.
class CsvField
{
public:
  static constexpr int32_t MaxLength = 4095;

  // Reads the next field of in.
  void Read(QIStream &in);
  // The text read (NUL-terminated) and its length.
  const char *Text() const { return _text; }
  int32_t Length() const { return _length; }

private:
  char _text[MaxLength + 1];
  int32_t _length = 0;
};
