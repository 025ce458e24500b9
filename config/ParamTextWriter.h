// The pieces of config text that the entries write when a tree is saved as text: indentation,
// quoted strings with their escapes, numbers, and the check that every name of a tree reads
// back as the same name.
#pragma once

#include "core/RefString.h"

#include <cstdint>

class ParamClass;
class ParamEntry;
class QOStream;

// Writes text (up to its NUL).
void WriteConfigText(QOStream &out, const char *text);
// Writes level tab characters.
void WriteIndent(QOStream &out, int32_t level);
// Writes text in double quotes: a double quote doubled, a carriage return left out, a line
// feed as a closing quote, " \n " and an opening quote (which the parser joins back into a
// line feed); other bytes unchanged.
void WriteConfigString(QOStream &out, const char *text);
// Writes an integer ("%d").
void WriteConfigInt(QOStream &out, int32_t value);
// Writes a float ("%.8g": at most 8 significant digits; a whole number has no point, so it
// reads back as an integer).
void WriteConfigFloat(QOStream &out, float value);

// Whether entry's name is written so that the parser reads the same name back: letters,
// digits and underscores only, and for a value or an array none of the words that begin
// other forms (class, delete, enum, __EXEC).
bool IsSavableName(const ParamEntry &entry);
// The path of the first entry in cls's tree (unloaded classes restored), or of the base of a
// class in it, whose name would not read back; the null string when every name does.
RefString FindUnsavableName(const ParamClass &cls);
