// Fuzz target for the text helpers that read outside text: wildcard matching (checked
// against the recursive rule on short inputs), variable expansion with a resolver that
// sometimes misbehaves, and the UTF-8, locale and UTF-16 conversions with measuring and
// cut-off destinations. Any disagreement aborts.
#include "core/CodePages.h"
#include "core/StringFunctions.h"
#include "core/TextVariables.h"
#include "tests/support/MatchWildcardReference.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Inputs longer than this are cut, so one input stays fast (matching is text x pattern).
const size_t MaxPart = 4096;

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

void FuzzMatch(const std::string &text, const std::string &pattern)
{
  bool match = MatchWildcard(text.c_str(), pattern.c_str());
  size_t stars = 0;
  for (char c : pattern)
    stars += c == '*';
  if (text.size() <= 12 && pattern.size() <= 10 && stars <= 4)
    Check(match == MatchWildcardReference(text.c_str(), pattern.c_str()));
  Check(MatchWildcard(text.c_str(), text.c_str())); // every character matches itself
}

// Names are letters and digits. A name starting with 'B' moves the position backwards and
// one starting with 'F' far forwards; both must be contained by ExpandVariables.
struct FuzzVariables : ITextVariables
{
  RefString Resolve(const char *&position) override
  {
    if (*position == 'B')
    {
      position -= 1000;
      return RefString("<back>");
    }
    if (*position == 'F')
    {
      position += 1000000;
      return RefString("<forward>");
    }
    const char *start = position;
    while ((*position >= 'a' && *position <= 'z') || (*position >= '0' && *position <= '9'))
      position++;
    return RefString::FromChars(start, int32_t(position - start));
  }
};

void FuzzExpand(const std::string &text)
{
  FuzzVariables variables;
  RefString result = ExpandVariables(text.c_str(), variables);
  if (text.find('%') == std::string::npos)
    Check(result == text.c_str());
}

void FuzzConversions(const uint8_t *data, size_t size)
{
  // The bytes without a NUL after them: a conversion that reads past the count is caught.
  std::vector<char> bytes(data, data + size);
  const char *src = bytes.empty() ? "" : bytes.data();
  int32_t count = int32_t(size);
  for (int32_t codePage : {CodePageUtf8, CodePageLocale})
  {
    int32_t measured = MultiByteToWideChar(codePage, 0, src, count, nullptr, 0);
    if (measured <= 0)
      continue;
    std::vector<wchar_t> wide(size_t(measured) + 1);
    Check(MultiByteToWideChar(codePage, 0, src, count, wide.data(), measured) == measured);
    if (codePage == CodePageUtf8)
    {
      Check(MultiByteToWideChar(codePage, 0, src, count, wide.data(), measured / 2) == measured);
      int32_t length = WideCharToMultiByte(codePage, 0, wide.data(), measured, nullptr, 0);
      std::vector<char> back(size_t(length) + 1);
      Check(WideCharToMultiByte(codePage, 0, wide.data(), measured, back.data(), length) == length);
      Check(WideCharToMultiByte(codePage, 0, wide.data(), measured, back.data(), length / 3) == length);
    }
  }
  std::vector<uint16_t> units(size / 2);
  if (!units.empty())
    std::memcpy(units.data(), data, units.size() * 2);
  int32_t utf8 = Utf16ToUtf8(units.data(), int32_t(units.size() * 2), nullptr, 0);
  std::vector<char> out(size_t(utf8) + 1);
  Check(Utf16ToUtf8(units.data(), int32_t(units.size() * 2), out.data(), utf8) == utf8);
  // The output is valid UTF-8: it decodes to as many characters as the strict rules allow.
  for (int32_t i = 0; i < utf8;)
  {
    unsigned char lead = static_cast<unsigned char>(out[size_t(i)]);
    int n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    Check(n > 0 && i + n <= utf8);
    for (int k = 1; k < n; k++)
      Check((static_cast<unsigned char>(out[size_t(i + k)]) & 0xC0) == 0x80);
    if (n == 3)
    {
      unsigned c = (lead & 0x0Fu) << 12 | (out[size_t(i + 1)] & 0x3Fu) << 6;
      Check(c < 0xD800 || c > 0xDFFF); // no encoded surrogate
    }
    i += n;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // Up to the first NUL is the text, the rest (up to the next NUL) the pattern.
  std::string all(reinterpret_cast<const char *>(data), size);
  size_t split = all.find('\0');
  std::string text = all.substr(0, std::min(split, MaxPart));
  std::string pattern;
  if (split != std::string::npos)
  {
    pattern = all.substr(split + 1);
    pattern = pattern.substr(0, std::min(pattern.find('\0'), MaxPart));
  }
  FuzzMatch(text, pattern);
  FuzzExpand(text);
  FuzzConversions(data, std::min(size, MaxPart));
  return 0;
}
