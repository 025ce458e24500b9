// Fuzz target for the config text parser and writer: any bytes are read as preprocessed
// config text (with syntax errors fatal, under a fatal handler that returns, and reported)
// and as a word list. The parser must stop cleanly on every error, never read past its input
// and never recurse without bound; a tree that was read without error must be written as
// text that reads back without error.
#include "config/ParamFile.h"
#include "files/QIPreprocessedStream.h"
#include "files/QOStream.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

// Inputs longer than this are cut, so one input stays fast.
const size_t MaxInput = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  if (size > MaxInput)
    size = MaxInput;
  for (bool fatal : {true, false})
  {
    ParamFile file;
    file.SetSyntaxErrorsFatal(fatal);
    QIPreprocessedStream in(new QIStrStream(data, size));
    if (file.ParseStream(in) != 0)
      continue;
    QOStrStream out;
    file.Save(out, 0, "\r\n");
    ParamFile again;
    QIPreprocessedStream saved(new QIStrStream(out.GetData(), out.GetLength()));
    if (again.ParseStream(saved) != 0 || again.GetEntryCount() != file.GetEntryCount())
      std::abort();
  }
  ParamFile words;
  QIStrStream in(data, size);
  words.ParseWordList(in);
  SetAppFrameFunctions(previous);
  return 0;
}
