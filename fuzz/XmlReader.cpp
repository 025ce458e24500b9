// Fuzz target for the XML reader: any bytes parse to the end without a crash, and the
// events keep their promises: one start and one end of document around the rest, names
// of letters and digits, texts that are never empty and hold no NUL, and a parse that a
// handler stops ends at once. Any disagreement aborts.
#include "files/QIStream.h"
#include "files/SAXParser.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

bool IsName(const RefString &name)
{
  for (const char *p = name.Text(); *p; p++)
    if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')))
      return false;
  return true;
}

bool HasNoNul(const RefString &text) { return size_t(text.GetLength()) == std::strlen(text.Text()); }

class CheckingParser : public SAXParser
{
public:
  int starts = 0, ends = 0, events = 0;
  int stopAfter = -1; // stops after this many element events; -1 never

  void OnStartDocument() override { Check(starts++ == 0 && events == 0); }
  void OnEndDocument() override { Check(ends++ == 0 && !stopped); }
  void OnStartElement(const RefString &name, XMLAttributes &attributes) override
  {
    Check(starts == 1 && ends == 0 && !stopped && IsName(name));
    for (int32_t i = 0; i < attributes.Size(); i++)
      Check(!attributes[i]._name.IsEmpty() && HasNoNul(attributes[i]._name) && HasNoNul(attributes[i]._value));
    Count();
  }
  void OnEndElement(const RefString &name) override
  {
    Check(starts == 1 && ends == 0 && IsName(name));
    Count();
  }
  void OnCharacters(const RefString &text) override
  {
    Check(starts == 1 && ends == 0 && !stopped && !text.IsEmpty() && HasNoNul(text));
    Count();
  }

private:
  void Count()
  {
    if (++events == stopAfter)
    {
      Stop();
      stopped = true;
    }
  }
  bool stopped = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  static AppFrameFunctions *installed = SetAppFrameFunctions(&frame);
  (void)installed;

  QIStrStream in(data, size);
  CheckingParser parser;
  Check(parser.Parse(in));
  Check(parser.starts == 1 && parser.ends == 1);

  // Stopped half-way, the same input gives no end of document.
  if (parser.events >= 2)
  {
    CheckingParser stopping;
    stopping.stopAfter = parser.events / 2;
    QIStrStream again(data, size);
    Check(stopping.Parse(again));
    Check(stopping.ends == 0 && stopping.events <= parser.events / 2 + 1);
  }
  return 0;
}
