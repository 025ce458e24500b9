#include "config/ParamArray.h"

#include "config/ParamFileContext.h"
#include "config/ParamTextWriter.h"
#include "core/AppFrameFunctions.h"
#include "files/QOStream.h"

size_t ParamArray::GetOwnedSize() const
{
  size_t size = size_t(GetCapacity()) * sizeof(Ref<IParamArrayValue>);
  for (int32_t i = 0; i < GetItemCountRaw(); i++)
    size += ItemAt(i).GetOwnSize();
  return size;
}

bool ParamArray::CanModify() const
{
  if (_access >= PAReadOnly)
  {
    ReportLine("Attempt to modify read-only item %s", GetName());
    return false;
  }
  if (_access == PAReadAndCreate)
  {
    ReportLine("Attempt to modify add-only item %s", GetName());
    return false;
  }
  return true;
}

int32_t ParamArray::PrepareItem(int32_t index)
{
  if (index < 0 || int64_t(index) - GetItemCountRaw() > MaxItemPadding)
  {
    LogLine("%s", "Array index out of range");
    return -1;
  }
  if (!CanModify())
    return -1;
  while (GetItemCountRaw() < index)
    AppendString("");
  return index < GetItemCountRaw() ? 1 : 0;
}

void ParamArray::AddValueFloat(float value)
{
  if (CanModify())
    AppendFloat(value);
}

void ParamArray::AddValueInt(int32_t value)
{
  if (CanModify())
    AppendInt(value);
}

void ParamArray::AddValueString(const char *text)
{
  if (CanModify())
    AppendString(text);
}

IParamArrayValue *ParamArray::AddArrayValue()
{
  return CanModify() ? AppendArray() : nullptr;
}

void ParamArray::Clear()
{
  if (CanModify())
    _value.Clear();
}

const IParamArrayValue &ParamArray::operator[](int32_t index) const
{
  if (index >= GetItemCountRaw())
  {
    WarningMessageLevel(3, "Config: '%s' array does not have %d entries.", GetName(), index + 1);
    return GetSharedEmptyArrayItem();
  }
  if (index < 0)
    return GetSharedEmptyArrayItem();
  return ItemAt(index);
}

void ParamArray::SetItemValue(int32_t index, const char *text)
{
  int32_t existing = PrepareItem(index);
  if (existing > 0)
    ItemAt(index).SetValueString(text);
  else if (existing == 0)
    AppendString(text);
}

void ParamArray::SetItemValue2(int32_t index, float value)
{
  int32_t existing = PrepareItem(index);
  if (existing > 0)
    ItemAt(index).SetValueFloat(value);
  else if (existing == 0)
    AppendFloat(value);
}

void ParamArray::SetItemValue3(int32_t index, int32_t value) { SetItemValue2(index, float(value)); }

void ParamArray::DeleteValue(int32_t index)
{
  if (index >= GetItemCountRaw())
    return;
  if (index >= 0 && !CanModify())
    return;
  _value.Delete(index); // a negative index logs "Array index out of range"
}

void ParamArray::ReserveArrayElements(int32_t count)
{
  if (count > _value.MaxSize())
    _value.Realloc(count);
}

void ParamArray::Save(QOStream &out, int32_t level, const char *eol) const
{
  WriteIndent(out, level);
  WriteConfigText(out, GetName());
  WriteConfigText(out, "[]=");
  ParamRawArray::Save(out, level, eol);
  out.Put(';');
  WriteConfigText(out, eol);
}

void ParamArray::SerializeBin(SerializeBinStream &f, ParamFileContext &context)
{
  context.TransferString(f, _name);
  context.TransferItems(f, *this);
}
