// Loading a string-table file into a named table of the string tables: stringtable.xml when
// one lies beside the requested stringtable.csv, else the CSV text after preprocessing.
#pragma once

#include "config/PreprocessorFunctions.h"

class QFBank;

// Loads the table file path into the table named name (made with priority when new, emptied
// first when clear is set), in CurrentLanguage. False when there is no such file (nothing is
// reported) or its preprocessing failed ("Stringtable %s: preprocessor error").
bool LoadStringtable(const char *name, const char *path, float priority, bool clear,
                     const PreprocessDefine *defines = nullptr);
// The same for an entry of one bank (path is its name inside the bank).
bool LoadStringtableFromBank(const char *name, QFBank *bank, const char *path, float priority, bool clear,
                             const PreprocessDefine *defines = nullptr);

// The preprocessor the string tables use; from start-up on the program's preprocessor.
extern PreprocessorFunctions *StringtablePreprocessorFunctions;
