// The checked formatter: fills a text that comes from outside the program (a string table,
// content, a player) with the arguments the code declares. Such a text is never handed to
// printf: only conversions that fit the declared arguments, in order and kind, are
// substituted, and every other "%" sequence is copied as it stands.
#pragma once

#include "core/RefString.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One argument of a checked format: an integer, a floating-point number or a text.
class CheckedFormatArg
{
public:
  // What an argument holds; KindNone for a default-built argument that nothing accepts.
  enum Kind : uint8_t
  {
    KindNone,
    KindInt,
    KindFloat,
    KindText,
  };

  constexpr CheckedFormatArg() = default;
  // An integer argument (any integer type but bool and char).
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  constexpr CheckedFormatArg(T value) : _kind(KindInt), _int(int64_t(value))
  {
  }
  // A floating-point argument.
  constexpr CheckedFormatArg(double value) : _kind(KindFloat), _float(value) {}
  // A text argument; null reads as "".
  constexpr CheckedFormatArg(const char *text) : _kind(KindText), _text(text ? text : "") {}
  // A text argument sharing the characters of text, which must outlive the argument.
  CheckedFormatArg(const RefString &text) : _kind(KindText), _text(text.Text()) {}

  // What the argument holds.
  Kind GetKind() const { return _kind; }
  // The integer (KindInt).
  int64_t GetInt() const { return _int; }
  // The number (KindFloat).
  double GetFloat() const { return _float; }
  // The text (KindText); never null.
  const char *GetText() const { return _text; }

private:
  Kind _kind = KindNone;
  int64_t _int = 0;
  double _float = 0;
  const char *_text = "";
};

// Longest width or precision a conversion may give (three digits); a longer one makes the
// sequence literal text.
inline constexpr int32_t CheckedFormatMaxDigits = 3;

// Formats format into buffer (size bytes; nothing happens when size is 0) and returns the
// number of characters written, at most size - 1, followed by a NUL. "%%" gives "%". A
// conversion "%" [flags -+ #0] [width] [. precision] [length hh h l ll L j z t q] type takes
// the next unused argument when the type suits it: d i u o x X for an integer, e E f F g G
// for a number, s for a text. Anything else, a "*" width, a positional "%1$s", "%n", a
// conversion of the wrong kind or one with no argument left, is copied literally and takes
// no argument. Null format gives the empty text.
int32_t FormatChecked(char *buffer, size_t size, const char *format, const CheckedFormatArg *args, int32_t count);

// FormatChecked that also answers whether the format fits the arguments exactly: every
// "%" sequence but "%%" is a conversion that took an argument, and every argument was
// taken. A caller that needs the format to show its values falls back on its own text when
// this is false.
bool FormatCheckedExactly(char *buffer, size_t size, const char *format, const CheckedFormatArg *args,
                          int32_t count);

// The same into a new string of at most 1022 characters.
RefString FormatCheckedString(const char *format, const CheckedFormatArg *args, int32_t count);
