#include "core/CheckedFormat.h"

#include <cstdio>
#include <cstring>

namespace
{

// The output of one formatting run: writes stop at the buffer's last byte.
class CheckedFormatOutput
{
public:
  CheckedFormatOutput(char *buffer, size_t size) : _buffer(buffer), _size(size) {}

  // Appends n characters of text, as many as fit.
  void Append(const char *text, size_t n)
  {
    size_t room = _size - 1 - _length;
    if (n > room)
      n = room;
    std::memcpy(_buffer + _length, text, n);
    _length += n;
  }
  // Appends one conversion formatted by snprintf with a format text built here.
  template <class T> void AppendConversion(const char *formatText, T value)
  {
    size_t room = _size - _length; // snprintf counts the NUL
    int written = std::snprintf(_buffer + _length, room, formatText, value);
    if (written < 0)
      return;
    _length += size_t(written) < room ? size_t(written) : room - 1;
  }
  // Ends the text with a NUL; returns its length.
  int32_t Finish()
  {
    _buffer[_length] = 0;
    return int32_t(_length);
  }

private:
  char *_buffer;
  size_t _size;
  size_t _length = 0;
};

// Reads up to CheckedFormatMaxDigits digits at p into the format text; false when more follow.
bool CopyDigits(const char *&p, char *&spec)
{
  int32_t digits = 0;
  while (*p >= '0' && *p <= '9')
  {
    if (++digits > CheckedFormatMaxDigits)
      return false;
    *spec++ = *p++;
  }
  return true;
}

// What kind of argument a conversion type takes; KindNone for a type that is not substituted.
CheckedFormatArg::Kind KindOfType(char type)
{
  switch (type)
  {
  case 'd':
  case 'i':
  case 'u':
  case 'o':
  case 'x':
  case 'X':
    return CheckedFormatArg::KindInt;
  case 'e':
  case 'E':
  case 'f':
  case 'F':
  case 'g':
  case 'G':
    return CheckedFormatArg::KindFloat;
  case 's':
    return CheckedFormatArg::KindText;
  default:
    return CheckedFormatArg::KindNone;
  }
}

} // namespace

namespace
{

// FormatChecked, counting the "%" sequences copied literally and the arguments taken.
int32_t FormatCheckedCounting(char *buffer, size_t size, const char *format, const CheckedFormatArg *args,
                              int32_t count, int32_t &literals, int32_t &used)
{
  literals = 0;
  used = 0;
  if (size == 0)
    return 0;
  CheckedFormatOutput out(buffer, size);
  if (!format)
    return out.Finish();
  int32_t next = 0; // the next unused argument
  const char *p = format;
  while (*p)
  {
    const char *percent = std::strchr(p, '%');
    if (!percent)
    {
      out.Append(p, std::strlen(p));
      break;
    }
    out.Append(p, size_t(percent - p));
    p = percent + 1;
    if (*p == '%')
    {
      out.Append("%", 1);
      p++;
      continue;
    }
    // Parse the conversion into a format text of our own: flags, width, precision, the
    // length modifier of the argument we pass, and the type. It is at most
    // "%" + 5 flags + 3 + "." + 3 + "ll" + type + NUL.
    char formatText[24];
    char *spec = formatText;
    *spec++ = '%';
    bool valid = true;
    bool seenFlag[5] = {};
    const char flags[] = "-+ #0";
    for (;;)
    {
      const char *flag = *p ? std::strchr(flags, *p) : nullptr;
      if (!flag)
        break;
      if (!seenFlag[flag - flags])
      {
        seenFlag[flag - flags] = true;
        *spec++ = *p;
      }
      p++;
    }
    valid = CopyDigits(p, spec);
    if (valid && *p == '.')
    {
      *spec++ = *p++;
      valid = CopyDigits(p, spec);
    }
    if (valid)
      while (*p && std::strchr("hlLjztq", *p))
        p++;
    char type = valid ? *p : 0;
    CheckedFormatArg::Kind kind = KindOfType(type);
    if (kind == CheckedFormatArg::KindNone || next >= count || args[next].GetKind() != kind)
    {
      // Not a conversion we substitute: the "%" stays, and the text after it is copied as
      // ordinary characters by the next round.
      out.Append("%", 1);
      p = percent + 1;
      literals++;
      continue;
    }
    p++;
    const CheckedFormatArg &arg = args[next++];
    switch (kind)
    {
    case CheckedFormatArg::KindInt:
      *spec++ = 'l';
      *spec++ = 'l';
      *spec++ = type;
      *spec = 0;
      if (type == 'd' || type == 'i')
        out.AppendConversion(formatText, (long long)arg.GetInt());
      else
        out.AppendConversion(formatText, (unsigned long long)arg.GetInt());
      break;
    case CheckedFormatArg::KindFloat:
      *spec++ = type;
      *spec = 0;
      out.AppendConversion(formatText, arg.GetFloat());
      break;
    default:
      *spec++ = 's';
      *spec = 0;
      out.AppendConversion(formatText, arg.GetText());
      break;
    }
  }
  used = next;
  return out.Finish();
}

} // namespace

int32_t FormatChecked(char *buffer, size_t size, const char *format, const CheckedFormatArg *args, int32_t count)
{
  int32_t literals, used;
  return FormatCheckedCounting(buffer, size, format, args, count, literals, used);
}

bool FormatCheckedExactly(char *buffer, size_t size, const char *format, const CheckedFormatArg *args,
                          int32_t count)
{
  int32_t literals, used;
  FormatCheckedCounting(buffer, size, format, args, count, literals, used);
  return literals == 0 && used == count;
}

RefString FormatCheckedString(const char *format, const CheckedFormatArg *args, int32_t count)
{
  char buffer[1024];
  FormatChecked(buffer, 1023, format, args, count);
  return RefString(buffer);
}
