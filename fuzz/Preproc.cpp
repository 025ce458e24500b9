// Fuzz target for the preprocessor: the input is split at NUL bytes into up to four sources
// "a" to "d" that may include each other, run through the memory front end (with a small
// output bound), the file front end (name resolution, encodings, markers) and the string
// front end. Every run must end, close every source it opened and leave no include entry.
#include "config/preproc/StringPreprocessor.h"
#include "files/QOStream.h"
#include "tests/config/preproc/PreprocTestSupport.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  static AppFrameFunctions *installed = SetAppFrameFunctions(&frame);
  (void)installed;

  std::string input(reinterpret_cast<const char *>(data), size);
  Sources sources;
  const char *names[] = {"a", "b", "c", "d"};
  size_t start = 0;
  for (int i = 0; i < 4 && start <= input.size(); i++)
  {
    size_t end = i < 3 ? input.find('\0', start) : std::string::npos;
    if (end == std::string::npos)
      end = input.size();
    sources[names[i]] = input.substr(start, end - start);
    start = end + 1;
  }

  {
    MemoryPreprocessor preprocessor(sources);
    preprocessor.SetOutputLimit(1 << 20);
    std::string output;
    preprocessor.Run("a", output);
    Check(preprocessor.OpenCount() == 0);
    Check(output.size() <= (1 << 20));
  }
  {
    MemoryFilePreprocessor preprocessor(sources, true);
    preprocessor.SetOutputLimit(1 << 20);
    std::string output;
    preprocessor.Run("a", output);
    Check(preprocessor.GetIncludeStack().Size() == 0);
  }
  {
    StringPreprocessor preprocessor;
    preprocessor.SetOutputLimit(1 << 20);
    QOStrStream out;
    preprocessor.Process(&out, sources["a"].c_str());
  }
  return 0;
}
