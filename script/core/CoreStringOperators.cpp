#include "script/core/CoreStringOperators.h"

#include "core/AutoArray.h"
#include "core/CodePages.h"
#include "core/StringFunctions.h"
#include "script/GameDataArray.h"
#include "script/GameState.h"
#include "script/core/CoreArrayOperators.h"

#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <locale.h>

namespace
{

// Working buffers: texts up to 1024 characters need no heap.
constexpr int32_t LocalCharacters = 1024;
using WideBuffer = AutoArray<wchar_t, MemAllocLocal<wchar_t, LocalCharacters>>;
using ByteBuffer = AutoArray<char, MemAllocLocal<char, LocalCharacters>>;

// The characters of UTF-8 text, each a Unicode character or U+FFFD.
void Decode(const RefString &text, WideBuffer &characters)
{
  int32_t length = text.GetLength();
  int32_t count = MultiByteToWideChar(CodePageUtf8, 0, text.Text(), length, nullptr, 0);
  characters.Resize(count);
  MultiByteToWideChar(CodePageUtf8, 0, text.Text(), length, characters.Data(), count);
  for (wchar_t &c : characters)
    if (!IsUnicodeCharacter(int32_t(c)))
      c = wchar_t(ReplacementCharacter);
}

// The UTF-8 text of count characters. The buffer is sized by the encoder's own count: a
// character may need more bytes than the one it was mapped from.
RefString Encode(const wchar_t *characters, int32_t count)
{
  if (count <= 0)
    return RefString();
  int32_t bytes = WideCharToMultiByte(CodePageUtf8, 0, characters, count, nullptr, 0);
  ByteBuffer text;
  text.Resize(bytes);
  WideCharToMultiByte(CodePageUtf8, 0, characters, count, text.Data(), bytes);
  return RefString::FromChars(text.Data(), bytes);
}

// The text with every character mapped by map; a text ends at a character 0 (an overlong
// form of it in the input).
template <class Map> GameValue MapCase(const GameValue &value, Map map)
{
  RefString text = value.GetString();
  if (text.IsEmpty())
    return GameValue(text);
  WideBuffer characters;
  Decode(text, characters);
  int32_t count = 0;
  for (; count < characters.Size() && characters[count] != 0; count++)
  {
    wchar_t mapped = wchar_t(map(wint_t(characters[count])));
    characters[count] = IsUnicodeCharacter(int32_t(mapped)) ? mapped : wchar_t(ReplacementCharacter);
  }
  return GameValue(Encode(characters.Data(), count));
}

// The POSIX locale, for reading numbers whatever locale the process has.
locale_t PosixLocale()
{
  static locale_t posix = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return posix;
}

} // namespace

bool IsUnicodeCharacter(int32_t code)
{
  return code >= 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

namespace CoreOperators
{

GameValue StringConcat(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(a.GetString() + b.GetString());
}

GameValue StringEqual(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(StrCmpI(a.GetString().Text(), b.GetString().Text()) == 0);
}

GameValue StringNotEqual(GameState *, const GameValue &a, const GameValue &b)
{
  return GameValue(StrCmpI(a.GetString().Text(), b.GetString().Text()) != 0);
}

GameValue ParseNumber(GameState *, const GameValue &text)
{
  RefString s = text.GetString();
  locale_t posix = PosixLocale();
  double value = posix ? strtod_l(s.Text(), nullptr, posix) : std::strtod(s.Text(), nullptr);
  return GameValue(float(value));
}

GameValue ToUpper(GameState *, const GameValue &text)
{
  return MapCase(text, [](wint_t c) { return std::towupper(c); });
}

GameValue ToLower(GameState *, const GameValue &text)
{
  return MapCase(text, [](wint_t c) { return std::towlower(c); });
}

GameValue ToArray(GameState *, const GameValue &text)
{
  WideBuffer characters;
  Decode(text.GetString(), characters);
  GameDataArray *array = new GameDataArray;
  GameArrayType &codes = array->GetModifiableArray();
  codes.Reserve(characters.Size(), characters.Size());
  for (wchar_t c : characters)
    codes.Add(GameValue(float(c)));
  return GameValue(array);
}

GameValue ToString(GameState *, const GameValue &codes)
{
  const GameArrayType &elements = codes.GetArray();
  WideBuffer characters;
  characters.Reserve(elements.Size(), elements.Size());
  for (const GameValue &element : elements)
  {
    int32_t code = 0;
    if (!NearestIndex(element.GetScalar(), code))
      code = ReplacementCharacter;
    if (code == 0)
      break;
    characters.Add(wchar_t(IsUnicodeCharacter(code) ? code : ReplacementCharacter));
  }
  return GameValue(Encode(characters.Data(), characters.Size()));
}

} // namespace CoreOperators
