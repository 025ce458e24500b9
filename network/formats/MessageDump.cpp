#include "network/formats/MessageDump.h"

#include "config/LocalizeStringFunctions.h"
#include "core/AppFrameFunctions.h"
#include "core/Matrix3P.h"
#include "core/Vector3P.h"
#include "network/NetworkComponent.h"
#include "network/NetworkManager.h"

#include <cinttypes>
#include <cstdio>

namespace MessageDumpFile
{

// The indent of a nested level: tabs more than indent (cut at the buffer's end).
struct Indent
{
  char text[128];
  Indent(const char *indent, int tabs)
  {
    int length = std::snprintf(text, sizeof(text), "%s", indent);
    if (length < 0)
      length = 0;
    for (int i = 0; i < tabs && length < int(sizeof(text)) - 1; i++)
      text[length++] = '\t';
    text[length < int(sizeof(text)) ? length : int(sizeof(text)) - 1] = 0;
  }
};

const char *BoolText(bool value) { return value ? "true" : "false"; }

// The text of a localized string: the string-table text for kind 1, else the text itself.
RefString LocalizedText(const LocalizedString &value)
{
  if (value.kind == 1)
    return GlobalLocalizeStringFunctions->Localize(value.text.Text());
  return value.text;
}

void Dump(NetworkComponent &component, const NetworkMessage &message, const NetworkMessageFormatBase &format,
          int32_t level, const char *indent, int32_t depth);

// An embedded object by the format of the type its item holds, or nothing when that has
// no format.
void DumpEmbedded(NetworkComponent &component, const NetworkFormatItem &item, const NetworkMessage &message,
                  int32_t level, const char *indent, int32_t depth)
{
  if (depth >= MaxMessageNesting)
  {
    ReportLine("%s...", indent);
    return;
  }
  const int32_t *type = item.specs.GetObjectRef();
  NetworkMessageFormatBase *format = type ? component.GetFormat(*type) : nullptr;
  if (format)
    Dump(component, message, *format, level, indent, depth + 1);
}

void DumpItem(NetworkComponent &component, const void *value, const NetworkFormatItem &item, int32_t level,
              const char *indent, int32_t depth)
{
  const char *name = item.name.Text();
  unsigned offset = unsigned(item.offset);
  Indent inner(indent, 1);
  switch (item.specs.GetType())
  {
  case DataBool: ReportLine("%s%s(0x%x) = %s", indent, name, offset, BoolText(*static_cast<const bool *>(value))); break;
  case DataInteger: ReportLine("%s%s(0x%x) = %d", indent, name, offset, int(*static_cast<const int32_t *>(value))); break;
  case DataInt64:
    ReportLine("%s%s(0x%x) = %" PRId64, indent, name, offset, *static_cast<const int64_t *>(value));
    break;
  case DataFloat: ReportLine("%s%s(0x%x) = %f", indent, name, offset, double(*static_cast<const float *>(value))); break;
  case DataString: ReportLine("%s%s(0x%x) = %s", indent, name, offset, static_cast<const RefString *>(value)->Text()); break;
  case DataRawBytes:
  {
    const RawBytes &bytes = *static_cast<const RawBytes *>(value);
    ReportLine("%s%s(0x%x) = %p, size %d", indent, name, offset, static_cast<const void *>(bytes.Data()),
               int(bytes.Size()));
    break;
  }
  case DataTime:
    ReportLine("%s%s(0x%x) = %.3f", indent, name, offset, double(*static_cast<const int32_t *>(value)) * 0.001);
    break;
  case DataVector:
  {
    const Vector3P &v = *static_cast<const Vector3P *>(value);
    ReportLine("%s%s(0x%x) = {%f, %f, %f}", indent, name, offset, double(v[0]), double(v[1]), double(v[2]));
    break;
  }
  case DataMatrix:
  {
    const Matrix3P &m = *static_cast<const Matrix3P *>(value);
    ReportLine("%s%s(0x%x) = ", indent, name, offset);
    for (int r = 0; r < 3; r++)
      ReportLine("%s\t%f, %f, %f", indent, double(m.Get(r, 0)), double(m.Get(r, 1)), double(m.Get(r, 2)));
    break;
  }
  case DataBoolArray:
  {
    const BoolArray &a = *static_cast<const BoolArray *>(value);
    ReportLine("%s%s(0x%x):", indent, name, offset);
    for (int32_t i = 0; i < a.Size(); i++)
      ReportLine("%s\tItem %d = %s", indent, int(i), BoolText(a[i]));
    break;
  }
  case DataIntegerArray:
  {
    const IntArray &a = *static_cast<const IntArray *>(value);
    ReportLine("%s%s(0x%x):", indent, name, offset);
    for (int32_t i = 0; i < a.Size(); i++)
      ReportLine("%s\tItem %d = %d", indent, int(i), int(a[i]));
    break;
  }
  case DataFloatArray:
  {
    const FloatArray &a = *static_cast<const FloatArray *>(value);
    ReportLine("%s%s(0x%x):", indent, name, offset);
    for (int32_t i = 0; i < a.Size(); i++)
      ReportLine("%s\tItem %d = %f", indent, int(i), double(a[i]));
    break;
  }
  case DataStringArray:
  {
    const StringArray &a = *static_cast<const StringArray *>(value);
    ReportLine("%s%s(0x%x):", indent, name, offset);
    for (int32_t i = 0; i < a.Size(); i++)
      ReportLine("%s\tItem %d = %s", indent, int(i), a[i].Text());
    break;
  }
  case DataWeightedStringArray:
  {
    const WeightedStringArray &a = *static_cast<const WeightedStringArray *>(value);
    ReportLine("%s%s(0x%x):", indent, name, offset);
    for (int32_t i = 0; i < a.Size(); i++)
      ReportLine("%s\tItem %d = %s, %.3f", indent, int(i), a[i].text.Text(), double(a[i].weight));
    break;
  }
  case DataObject:
  {
    ReportLine("%s%s(0x%x):", indent, name, offset);
    const NetworkMessageRef &object = *static_cast<const NetworkMessageRef *>(value);
    if (object)
      DumpEmbedded(component, item, *object, level, inner.text, depth);
    break;
  }
  case DataObjectArray:
  {
    const NetworkMessageArray &a = *static_cast<const NetworkMessageArray *>(value);
    ReportLine("%s%s(0x%x):", indent, name, offset);
    Indent twice(indent, 2);
    for (int32_t i = 0; i < a.Size(); i++)
    {
      if (!a[i])
        continue;
      ReportLine("%s\tItem %d:", indent, int(i));
      DumpEmbedded(component, item, *a[i], level, twice.text, depth);
    }
    break;
  }
  case DataOptionalObject:
  {
    ReportLine("%s%s(0x%x):", indent, name, offset);
    const NetworkMessageRef &object = *static_cast<const NetworkMessageRef *>(value);
    if (object)
      DumpEmbedded(component, item, *object, level, inner.text, depth);
    else
      ReportLine("%s%s", inner.text, "NULL");
    break;
  }
  case DataNetworkId:
  {
    const NetworkId &id = *static_cast<const NetworkId *>(value);
    ReportLine("%s%s(0x%x) = %d:%d", indent, name, offset, int(id.creator), int(id.id));
    break;
  }
  case DataNetworkIdArray:
  {
    const NetworkIdArray &a = *static_cast<const NetworkIdArray *>(value);
    ReportLine("%s%s(0x%x):", indent, name, offset);
    for (int32_t i = 0; i < a.Size(); i++)
      ReportLine("%s\tItem %d = %d:%d", indent, int(i), int(a[i].creator), int(a[i].id));
    break;
  }
  case DataGenericValue: ReportLine("%s%s(0x%x) = <generic data>", indent, name, offset); break;
  case DataInt64Array:
  {
    const Int64Array &a = *static_cast<const Int64Array *>(value);
    ReportLine("%s%s(0x%x):", indent, name, offset);
    for (int32_t i = 0; i < a.Size(); i++)
      ReportLine("%s\tItem %d = %" PRId64, indent, int(i), a[i]);
    break;
  }
  case DataBlock36:
  case DataRecord16Array: ReportLine("%s%s(0x%x)", indent, name, offset); break;
  case DataLocalizedString:
  {
    const LocalizedString &s = *static_cast<const LocalizedString *>(value);
    ReportLine("%s%s(0x%x) = %d:%s", indent, name, offset, int(s.kind), s.text.Text());
    break;
  }
  case DataLocalizedStringArray:
  {
    const LocalizedStringArray &a = *static_cast<const LocalizedStringArray *>(value);
    ReportLine("%s%s(0x%x):", indent, name, offset);
    for (int32_t i = 0; i < a.Size(); i++)
      ReportLine("%s\tItem %d = %s", indent, int(i), LocalizedText(a[i]).Text());
    break;
  }
  default: ReportLine("Bad data type %d", int(item.specs.GetType())); break;
  }
}

// Empty values of the embedded-object types, for items without a member.
const NetworkMessageRef NoObject;
const NetworkMessageArray NoObjects;

void Dump(NetworkComponent &component, const NetworkMessage &message, const NetworkMessageFormatBase &format,
          int32_t level, const char *indent, int32_t depth)
{
  ReportLine("%sid (time = %.3f)", indent, double(message._time) * 0.001);
  if (level < 3)
    return;
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    const NetworkFormatItem &item = format.GetItem(i);
    const void *value = item.offset >= 0 ? reinterpret_cast<const char *>(&message) + item.offset : nullptr;
    if (!value)
    {
      int32_t type = item.specs.GetType();
      value = type == DataObject || type == DataOptionalObject ? static_cast<const void *>(&NoObject)
              : type == DataObjectArray                         ? static_cast<const void *>(&NoObjects)
                                                                : item.specs.GetStorage();
    }
    if (!value && item.specs.GetType() != DataGenericValue && item.specs.GetType() >= 0 &&
        item.specs.GetType() < NDataTypes)
    {
      ReportLine("%s%s(0x%x)", indent, item.name.Text(), unsigned(item.offset));
      continue;
    }
    DumpItem(component, value, item, level, indent, depth);
  }
}

} // namespace MessageDumpFile

void DumpMessage(NetworkComponent &component, const NetworkMessage &message, const NetworkMessageFormatBase &format,
                 int32_t level, const char *indent)
{
  // A dump is a diagnostic: the frame's header line goes first, once per component step.
  PrintNetworkFrameHeader();
  MessageDumpFile::Dump(component, message, format, level, indent ? indent : "", 0);
}
