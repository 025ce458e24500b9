#include "config/PreprocessorFunctions.h"

#include "core/MemFunctions.h"
#include "files/FileOnDisk.h"
#include "files/QIFStream.h"
#include "files/QOStream.h"

namespace
{

constinit NoDestroy<PreprocessorFunctions> DefaultPreprocessorFunctions;

} // namespace

PreprocessorFunctions *GlobalPreprocessorFunctions = &DefaultPreprocessorFunctions._value;

PreprocessorFunctions *SetPreprocessorFunctions(PreprocessorFunctions *functions)
{
  PreprocessorFunctions *old = GlobalPreprocessorFunctions;
  GlobalPreprocessorFunctions = functions ? functions : &DefaultPreprocessorFunctions._value;
  return old;
}

bool PreprocessorFunctions::Preprocess(QOStream &out, const char *path, const PreprocessParams &)
{
  if (!path || !FileExistsOnDisk(path))
    return false;
  QIFStream in;
  in.OpenFile(path);
  char block[4096];
  for (;;)
  {
    size_t n = in.Read(block, sizeof block);
    out.Write(block, n);
    if (n < sizeof block)
      return true;
  }
}

bool PreprocessorFunctions::PreprocessBank(QOStream &, QFBank *, const char *, const PreprocessParams &)
{
  return false;
}
