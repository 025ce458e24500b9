#include "config/stringtable/LocalizedString.h"

#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"

#include <cstring>

RefString LocalizedString::GetLocalizedText() const
{
  return _kind == Key ? LocalizeStringKey(_text.Text()) : _text;
}

RefString LocalizeFormat(const AutoArray<LocalizedString> &message)
{
  if (message.Size() == 0)
  {
    LogLine("No localization format string");
    return RefString();
  }
  AutoArray<RefString> texts;
  texts.Realloc(message.Size());
  for (const LocalizedString &item : message)
    texts.Add(item.GetLocalizedText());

  AutoArray<char> result;
  auto append = [&result](const char *text, size_t length) {
    for (size_t i = 0; i < length; i++)
      result.Add(text[i]);
  };
  int32_t next = 1;
  for (const char *p = texts[0].Text(); *p; p++)
  {
    if (*p != '%')
    {
      result.Add(*p);
      continue;
    }
    char c = p[1];
    if (c == '%')
    {
      result.Add('%');
      p++;
    }
    else if (c == 's')
    {
      if (next < texts.Size())
      {
        const RefString &argument = texts[next++];
        append(argument.Text(), size_t(argument.GetLength()));
      }
      p++;
    }
    // any other character after "%" stays in the text; the "%" alone is dropped
  }
  return RefString::FromChars(result.Data(), result.Size());
}

RefString LocalizeFormat(const AutoArray<LocalizedString> *message)
{
  static const AutoArray<LocalizedString> empty;
  return LocalizeFormat(message ? *message : empty);
}

void SetLocalizedFormat(AutoArray<LocalizedString> &message, int32_t kind, const RefString &text)
{
  message.Clear();
  message.Add(LocalizedString(kind, text));
}

void AddLocalizedString(AutoArray<LocalizedString> &message, int32_t kind, const RefString &text)
{
  message.Add(LocalizedString(kind, text));
}
