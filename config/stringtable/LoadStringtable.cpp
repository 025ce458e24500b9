#include "config/stringtable/LoadStringtable.h"

#include "config/preproc/CPreprocessorFunctions.h"
#include "config/stringtable/Stringtable.h"
#include "config/stringtable/StringtableExtParserFunctions.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "files/QIFStreamB.h"
#include "files/QOStream.h"

namespace
{

constinit NoDestroy<CPreprocessorFunctions> TablePreprocessor;

} // namespace

PreprocessorFunctions *StringtablePreprocessorFunctions = &TablePreprocessor._value;

namespace
{

// Loads the table file path of bank, or of the file view when bank is null.
bool LoadTableFile(const char *name, QFBank *bank, const char *path, float priority, bool clear,
                   const PreprocessDefine *defines)
{
  QIFStreamB stream;
  StringtableExtParserFunctions *external = GlobalStringtableExtParserFunctions;
  if (bank ? external->OpenFileFromBank(bank, path, stream) : external->OpenFile(path, stream))
  {
    GetStringtable().Load(name, stream, priority, clear, true);
    return true;
  }
  if (!path || !(bank ? bank->Contains(path) : FileExists(path)))
    return false;
  QOStrStream text;
  PreprocessParams params;
  params._defines = defines;
  PreprocessorFunctions *preprocessor = StringtablePreprocessorFunctions;
  if (!(bank ? preprocessor->PreprocessBank(text, bank, path, params) : preprocessor->Preprocess(text, path, params)))
  {
    LogLine("Stringtable %s: preprocessor error", path);
    return false;
  }
  QIStrStream in;
  in.Init(text);
  GetStringtable().Load(name, in, priority, clear, false);
  return true;
}

} // namespace

bool LoadStringtable(const char *name, const char *path, float priority, bool clear, const PreprocessDefine *defines)
{
  return LoadTableFile(name, nullptr, path, priority, clear, defines);
}

bool LoadStringtableFromBank(const char *name, QFBank *bank, const char *path, float priority, bool clear,
                             const PreprocessDefine *defines)
{
  return bank && LoadTableFile(name, bank, path, priority, clear, defines);
}
