#include "config/PreprocessorFunctions.h"

#include "core/MemFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "files/QIFStreamB.h"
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

namespace
{

// Copies the rest of in into out in blocks of 4096 bytes.
void CopyStream(QIStream &in, QOStream &out)
{
  char block[4096];
  for (;;)
  {
    size_t n = in.Read(block, sizeof block);
    out.Write(block, n);
    if (n < sizeof block)
      return;
  }
}

} // namespace

bool PreprocessorFunctions::Preprocess(QOStream &out, const char *path, const PreprocessParams &)
{
  if (!path || !FileExists(path))
    return false;
  QIFStreamB in;
  in.AutoOpen(path);
  CopyStream(in, out);
  return true;
}

bool PreprocessorFunctions::PreprocessBank(QOStream &out, QFBank *bank, const char *path, const PreprocessParams &)
{
  if (!bank || !path || !bank->Contains(path))
    return false;
  QIFStreamB in;
  in.OpenFromBank(bank, path);
  CopyStream(in, out);
  return true;
}
