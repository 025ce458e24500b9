// Value entries of the config tree: one named value of one raw kind (text, integer, float or
// expression) answering the whole value interface of ParamEntry, converting between kinds.
#pragma once

#include "config/ParamEntry.h"
#include "config/ParamFileContext.h"
#include "config/ParamRawValue.h"
#include "config/ParamTextWriter.h"
#include "files/QOStream.h"
#include "files/SerializeBinStream.h"

// A named value of the raw kind Raw (ParamRawValue, ParamRawValueInt, ParamRawValueFloat or
// ParamRawValueExpression). A new text or expression holds no text and no file link; a new
// number holds 0.
template <class Raw> class ParamValueSpec : public ParamEntry, public Raw
{
public:
  // A value with an empty name (the binarized reader names it later).
  ParamValueSpec() = default;
  explicit ParamValueSpec(const char *name) : ParamEntry(name) {}

  bool IsTextValue() const override { return Raw::IsText; }
  bool IsFloatValue() const override { return Raw::IsFloat; }
  bool IsIntValue() const override { return Raw::IsInt; }
  bool IsExpression() const override { return Raw::IsExpr; }

  size_t GetOwnSize() const override { return sizeof(*this); }

  // Same kind, name and value, bound to no file.
  ParamEntry *Clone() const override
  {
    ParamValueSpec *copy = new ParamValueSpec(GetName());
    copy->CopyValueFrom(*this);
    return copy;
  }
  RefString GetValue() const override { return Raw::GetValue(); }
  // The text of GetValue in a block of its own.
  RefString GetValueString() const override
  {
    RefString text = Raw::GetValue();
    return RefString(text.Text());
  }
  float GetFloat() const override { return Raw::GetFloat(); }
  int32_t GetInt() const override { return Raw::GetInt(); }
  bool GetBool() const override { return Raw::GetInt() != 0; }
  int32_t GetInt2() const override { return Raw::GetInt(); }
  RefString GetValueRaw() const override { return Raw::GetValueRaw(); }
  RefString GetValue2() const override { return Raw::GetValue(); }

  void SetValueString(const char *text) override { Raw::SetValueString(text); }
  void SetValueFloat(float value) override { Raw::SetValueFloat(value); }
  void SetValueInt(int32_t value) override { Raw::SetValueInt(value); }
  void SetFile(ParamFile *file) override { Raw::SetFile(file); }

  void CalculateCheckValue(SumCalculator &calculator) const override { Raw::CalculateCheckValue(calculator); }
  // Indentation, the name, "=", the value text, ";" and the line end.
  void Save(QOStream &out, int32_t level, const char *eol) const override
  {
    WriteIndent(out, level);
    WriteConfigText(out, GetName());
    out.Put('=');
    Raw::SaveValue(out);
    out.Put(';');
    WriteConfigText(out, eol);
  }
  // Writing: the value type byte; then both ways the name and the value.
  void SerializeBin(SerializeBinStream &f, ParamFileContext &context) override
  {
    if (f.IsSaving())
      ParamFileContext::WriteByte(f, Raw::BinType);
    context.TransferString(f, _name);
    Raw::SerializeBinValue(f, context);
  }
};

using ParamValueString = ParamValueSpec<ParamRawValue>;
using ParamValueInt = ParamValueSpec<ParamRawValueInt>;
using ParamValueFloat = ParamValueSpec<ParamRawValueFloat>;
using ParamValueExpression = ParamValueSpec<ParamRawValueExpression>;

extern template class ParamValueSpec<ParamRawValue>;
extern template class ParamValueSpec<ParamRawValueInt>;
extern template class ParamValueSpec<ParamRawValueFloat>;
extern template class ParamValueSpec<ParamRawValueExpression>;
