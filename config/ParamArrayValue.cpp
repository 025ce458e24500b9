#include "config/ParamArrayValue.h"

#include "config/ParamEntryArena.h"
#include "config/ParamFileContext.h"
#include "config/ParamTextWriter.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"

#include <cstdlib>

namespace
{

void WarnValueNotArray() { WarningMessageLevel(3, "%s", "Value not an array."); }

// A shared empty text item: it starts with one reference of its own, so it is never
// deleted, and it refuses every change, since every caller that reads outside an array
// holds the same object.
class ParamArrayValueEmpty : public ParamArrayValueSpec<ParamRawValue>
{
public:
  ParamArrayValueEmpty() : ParamArrayValueSpec<ParamRawValue>(1) {}

  void SetValueString(const char *) override { Refuse(); }
  void SetValueFloat(float) override { Refuse(); }
  void SetValueInt(int32_t) override { Refuse(); }
  void SetFile(ParamFile *) override {}

private:
  static void Refuse() { LogLine("%s", "The shared empty array item cannot be changed"); }
};

} // namespace

void *IParamArrayValue::operator new(size_t size) { return ParamEntryArena::Allocate(size); }

void IParamArrayValue::operator delete(void *mem, size_t size) { ParamEntryArena::Free(mem, size); }

void ParamRawArray::AppendFloat(float value)
{
  ParamArrayValueFloat *item = new ParamArrayValueFloat();
  item->SetValueFloat(value);
  _value.Add(Ref<IParamArrayValue>(item));
}

void ParamRawArray::AppendInt(int32_t value)
{
  ParamArrayValueInt *item = new ParamArrayValueInt();
  item->SetValueInt(value);
  _value.Add(Ref<IParamArrayValue>(item));
}

void ParamRawArray::AppendString(const char *text)
{
  ParamArrayValueString *item = new ParamArrayValueString();
  item->SetValueString(text);
  _value.Add(Ref<IParamArrayValue>(item));
}

void ParamRawArray::AppendExpression(const char *text)
{
  ParamArrayValueExpression *item = new ParamArrayValueExpression();
  item->SetValueString(text);
  _value.Add(Ref<IParamArrayValue>(item));
}

IParamArrayValue *ParamRawArray::AppendArray()
{
  ParamArrayValueArray *item = new ParamArrayValueArray();
  _value.Add(Ref<IParamArrayValue>(item));
  return item;
}

void ParamRawArray::SetFileItems(ParamFile *file)
{
  for (Ref<IParamArrayValue> &item : _value)
    item->SetFile(file);
}

void ParamRawArray::CalculateCheckValueItems(SumCalculator &calculator) const
{
  for (const Ref<IParamArrayValue> &item : _value)
    item->CalculateCheckValue(calculator);
}

void ParamRawArray::Save(QOStream &out, int32_t level, const char *eol) const
{
  bool oneLine = true;
  for (const Ref<IParamArrayValue> &item : _value)
  {
    if (item->IsArrayValue())
    {
      oneLine = false;
      break;
    }
    RefString text = item->GetValue();
    char *end = nullptr;
    std::strtod(text.Text(), &end);
    if (text.GetLength() == 0 || *end != 0)
    {
      oneLine = false;
      break;
    }
  }
  if (oneLine)
  {
    out.Put('{');
    for (int32_t i = 0; i < _value.Size(); i++)
    {
      if (i > 0)
        out.Put(',');
      _value[i]->Save(out, level, eol);
    }
    out.Put('}');
    return;
  }
  WriteConfigText(out, eol);
  WriteIndent(out, level);
  out.Put('{');
  WriteConfigText(out, eol);
  for (int32_t i = 0; i < _value.Size(); i++)
  {
    WriteIndent(out, level + 1);
    _value[i]->Save(out, level, eol);
    if (i + 1 < _value.Size())
      out.Put(',');
    WriteConfigText(out, eol);
  }
  WriteIndent(out, level);
  out.Put('}');
}

template <class Raw> int32_t ParamArrayValueSpec<Raw>::GetItemCount() const
{
  WarnValueNotArray();
  return 0;
}

template <class Raw> void ParamArrayValueSpec<Raw>::AddValueFloat(float) { WarnValueNotArray(); }

template <class Raw> void ParamArrayValueSpec<Raw>::AddValueInt(int32_t) { WarnValueNotArray(); }

template <class Raw> void ParamArrayValueSpec<Raw>::AddValueString(const char *) { WarnValueNotArray(); }

template <class Raw> IParamArrayValue *ParamArrayValueSpec<Raw>::AddArrayValue()
{
  WarnValueNotArray();
  return nullptr;
}

template <class Raw> void ParamArrayValueSpec<Raw>::SerializeBin(SerializeBinStream &f, ParamFileContext &context)
{
  if (f.IsSaving())
    ParamFileContext::WriteByte(f, Raw::BinType);
  Raw::SerializeBinValue(f, context);
}

template class ParamArrayValueSpec<ParamRawValue>;
template class ParamArrayValueSpec<ParamRawValueInt>;
template class ParamArrayValueSpec<ParamRawValueFloat>;
template class ParamArrayValueSpec<ParamRawValueExpression>;

const IParamArrayValue *ParamArrayValueArray::GetItem(int32_t index) const
{
  if (index < 0 || index >= GetItemCountRaw())
    return &GetSharedEmptyArrayItem();
  return &ItemAt(index);
}

const IParamArrayValue &GetSharedEmptyArrayItem()
{
  static NoDestroy<ParamArrayValueEmpty> item;
  return item._value;
}

const IParamArrayValue &GetSharedEmptyEntryItem()
{
  static NoDestroy<ParamArrayValueEmpty> item;
  return item._value;
}

void ParamArrayValueArray::SerializeBin(SerializeBinStream &f, ParamFileContext &context)
{
  if (f.IsSaving())
    ParamFileContext::WriteByte(f, BinType);
  context.TransferItems(f, *this);
}
