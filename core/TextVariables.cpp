#include "core/TextVariables.h"

#include "core/AutoArray.h"

#include <cstring>

namespace
{

using TextBuffer = AutoArray<char, MemAllocLocal<char, 256>>;

void Append(TextBuffer &buffer, const char *text, size_t length)
{
  if (length == 0)
    return;
  int32_t at = buffer.Size();
  buffer.Resize(at + int32_t(length));
  std::memcpy(buffer.Data() + at, text, length);
}

} // namespace

RefString ExpandVariables(const char *text, ITextVariables &variables)
{
  if (!text)
    return RefString();
  const char *end = text + std::strlen(text);
  if (!std::memchr(text, '%', size_t(end - text)))
    return RefString(text);
  TextBuffer result;
  const char *position = text;
  while (const char *percent = static_cast<const char *>(std::memchr(position, '%', size_t(end - position))))
  {
    Append(result, position, size_t(percent - position));
    if (percent[1] == '%')
    {
      Append(result, "%", 1);
      position = percent + 2;
      continue;
    }
    const char *name = percent + 1;
    position = name;
    RefString value = variables.Resolve(position);
    // A resolver that moves outside the rest of the text would loop or read past it.
    if (position < name)
      position = name;
    else if (position > end)
      position = end;
    Append(result, value.Text(), size_t(value.GetLength()));
  }
  Append(result, position, size_t(end - position));
  return RefString::FromChars(result.Data(), result.Size());
}
