// Fuzz target for the string-table readers: the input is read as a CSV table and as an XML
// table, in a language taken from its first byte, into a table that is then looked up.
#include "config/stringtable/Stringtable.h"
#include "files/QIStream.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  static AppFrameFunctions *installed = SetAppFrameFunctions(&frame);
  (void)installed;

  static const char *languages[] = {"English", "German", "", "Original"};
  CurrentLanguage = RefString(languages[size > 0 ? data[0] % 4 : 0]);
  for (bool external : {false, true})
  {
    QIStrStream in(data, size);
    GetStringtable().Load("Fuzz", in, 0, true, external);
    StringtableSection *table = GetStringtable().FindTable("Fuzz");
    if (!table)
      std::abort();
    FindStringKey("STR_A");
  }
  ClearStringtables();
  CurrentLanguage = RefString();
  return 0;
}
