#include "config/PreprocessorFunctions.h"

#include "config/ConfigFileAccess.h"
#include "core/MemFunctions.h"
#include "files/LSError.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

namespace
{

constinit NoDestroy<PreprocessorFunctions> DefaultPreprocessorFunctions;

// Bytes copied per block.
const size_t CopyBlock = 4096;

} // namespace

PreprocessorFunctions *GlobalPreprocessorFunctions = &DefaultPreprocessorFunctions._value;

bool PreprocessorFunctions::Preprocess(QOStream &out, const char *name, const PreprocessorDefines &)
{
  if (!ConfigFileExists(name))
    return false;
  QIStream *in = OpenConfigFile(name);
  char block[CopyBlock];
  for (;;)
  {
    size_t read = in->Read(block, sizeof block);
    out.Write(block, read);
    if (read < sizeof block)
      break;
  }
  // A read cut short at the end sets the fail flag too; only an error code means that the
  // file could not be read.
  bool failed = in->GetError() != LSOK;
  delete in;
  return !failed;
}

bool PreprocessorFunctions::PreprocessBank(QOStream &, QFBank &, const char *, const PreprocessorDefines &)
{
  return false;
}

PreprocessorFunctions *SetPreprocessorFunctions(PreprocessorFunctions *functions)
{
  PreprocessorFunctions *old = GlobalPreprocessorFunctions;
  GlobalPreprocessorFunctions = functions ? functions : &DefaultPreprocessorFunctions._value;
  return old;
}
