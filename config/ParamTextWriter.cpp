#include "config/ParamTextWriter.h"

#include "config/ParamClass.h"
#include "files/QOStream.h"

#include <cstdio>
#include <cstring>

namespace
{

// Room for any number printed with "%d" or "%.8g".
const size_t WriterNumberTextSize = 32;

bool IsWordName(const char *name)
{
  for (const char *p = name; *p; p++)
  {
    char c = *p;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

// The most classes FindUnsavableName walks into; loaded trees are shallower (the readers cap
// them), so only a tree built by code can reach it.
const int32_t MaxCheckDepth = 1024;

RefString FindUnsavableName(const ParamClass &cls, int32_t depth)
{
  if (depth > MaxCheckDepth)
    return cls.GetContext();
  for (int32_t i = 0; i < cls.GetEntryCount(); i++)
  {
    ParamEntryHandle handle = cls.GetEntry(i);
    const ParamEntry *entry = handle.GetEntry();
    if (!IsSavableName(*entry))
      return cls.GetContext(entry->GetName());
    const ParamClass *nested = entry->GetClassInterfaceConst();
    if (!nested || !nested->IsDefined())
      continue;
    if (const ParamClass *base = nested->GetBaseClass(); base && !IsWordName(base->GetName()))
      return base->GetContext();
    RefString found = FindUnsavableName(*nested, depth + 1);
    if (!found.IsEmpty())
      return found;
  }
  return RefString();
}

} // namespace

void WriteConfigText(QOStream &out, const char *text) { out.Write(text, std::strlen(text)); }

void WriteIndent(QOStream &out, int32_t level)
{
  for (int32_t i = 0; i < level; i++)
    out.Put('\t');
}

void WriteConfigString(QOStream &out, const char *text)
{
  out.Put('"');
  for (const char *p = text; *p; p++)
  {
    switch (*p)
    {
    case '"':
      out.Write("\"\"", 2);
      break;
    case '\r':
      break;
    case '\n':
      out.Write("\" \\n \"", 6);
      break;
    default:
      out.Put(*p);
      break;
    }
  }
  out.Put('"');
}

void WriteConfigInt(QOStream &out, int32_t value)
{
  char text[WriterNumberTextSize];
  int length = snprintf(text, sizeof text, "%d", value);
  out.Write(text, size_t(length));
}

void WriteConfigFloat(QOStream &out, float value)
{
  char text[WriterNumberTextSize];
  int length = snprintf(text, sizeof text, "%.8g", double(value));
  out.Write(text, size_t(length));
}

bool IsSavableName(const ParamEntry &entry)
{
  const char *name = entry.GetName();
  if (!IsWordName(name))
    return false;
  if (entry.IsClass())
    return true;
  return std::strcmp(name, "class") != 0 && std::strcmp(name, "delete") != 0 && std::strcmp(name, "enum") != 0 &&
         std::strcmp(name, "__EXEC") != 0;
}

RefString FindUnsavableName(const ParamClass &cls) { return FindUnsavableName(cls, 0); }
