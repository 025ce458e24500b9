#include "config/stringtable/LoadStringtable.h"

#include "config/preproc/CPreprocessorFunctions.h"
#include "config/stringtable/Stringtable.h"
#include "config/stringtable/StringtableExtParserFunctions.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "files/FileOnDisk.h"
#include "files/QIFStream.h"
#include "files/QOStream.h"

namespace
{

constinit NoDestroy<CPreprocessorFunctions> TablePreprocessor;

} // namespace

PreprocessorFunctions *StringtablePreprocessorFunctions = &TablePreprocessor._value;

bool LoadStringtable(const char *name, const char *path, float priority, bool clear, const PreprocessDefine *defines)
{
  QIFStream stream;
  if (GlobalStringtableExtParserFunctions->OpenFile(path, stream))
  {
    GetStringtable().Load(name, stream, priority, clear, true);
    return true;
  }
  if (!path || !FileExistsOnDisk(path)) // the disk only: the open banks are not consulted yet
    return false;
  QOStrStream text;
  PreprocessParams params;
  params._defines = defines;
  if (!StringtablePreprocessorFunctions->Preprocess(text, path, params))
  {
    LogLine("Stringtable %s: preprocessor error", path);
    return false;
  }
  QIStrStream in;
  in.Init(text);
  GetStringtable().Load(name, in, priority, clear, false);
  return true;
}

bool LoadStringtableFromBank(const char *name, QFBank *bank, const char *path, float priority, bool clear,
                             const PreprocessDefine *defines)
{
  QIFStream stream;
  if (GlobalStringtableExtParserFunctions->OpenFileFromBank(bank, path, stream))
  {
    GetStringtable().Load(name, stream, priority, clear, true);
    return true;
  }
  // The bank's own membership test belongs here; until banks can be searched none holds the
  // file.
  (void)defines;
  return false;
}
