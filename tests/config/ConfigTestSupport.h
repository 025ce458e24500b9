// Helpers of the config tests: a class source that "reads" class bodies from a table kept in
// memory, and small builders for trees.
#pragma once

#include "config/EvaluatorFunctions.h"
#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "config/ParamClassPlaceholder.h"
#include "config/ParamClassSource.h"
#include "config/ParamFile.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "files/QIPreprocessedStream.h"
#include "script/GameStateEvaluator.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// A source standing for a streamed binary file: the body of each class is a function that
// fills it, found by the class's file offset. It records the classes it loads.
class FakeClassSource : public IParamClassSource
{
public:
  explicit FakeClassSource(ParamFile *file, bool canUnload = true) : _file(file), _canUnload(canUnload) {}

  bool RequestClassData(int32_t offset, int32_t) override { return _notReady.count(offset) == 0; }
  void LoadClass(ParamClass &cls, const char *name) override
  {
    _loads.push_back(name);
    auto body = _bodies.find(cls.GetFileOffset());
    if (body != _bodies.end())
      body->second(cls);
  }
  bool LoadBaseName(RefString &name, const ParamClassPlaceholder &placeholder) override
  {
    auto base = _baseNames.find(placeholder.GetFileOffset());
    name = base != _baseNames.end() ? RefString(base->second.c_str()) : RefString();
    return true;
  }
  ParamFile *GetFile() const override { return _file; }
  InternedString GetOwnerName() const override { return _owner; }
  RefString GetDebugName() const override { return _owner.GetString() + ":fake"; }
  RefString GetSourceName() const override { return RefString("fake"); }
  void SetOwnerName(const char *name) override { _owner = name; }
  bool CanUnload() const override { return _canUnload; }

  ParamFile *_file;
  bool _canUnload;
  InternedString _owner;
  std::map<int32_t, std::function<void(ParamClass &)>> _bodies; // by file offset
  std::map<int32_t, std::string> _baseNames;                     // by file offset
  std::map<int32_t, bool> _notReady;                             // offsets whose data is not available
  std::vector<std::string> _loads;                               // names of the classes loaded, in order
};

// Adds a nested class named name to parent, linked to it, and returns it.
inline ParamClass *AddNestedClass(ParamClass &parent, const char *name)
{
  ParamClassHandle cls = parent.AddClass(name, true);
  return cls.GetClass();
}

// Adds a nested class named name with base (looked up by name) to parent.
inline ParamClass *AddDerivedClass(ParamClass &parent, const char *name, const char *base)
{
  ParamClass *cls = AddNestedClass(parent, name);
  cls->SetBase(base);
  return cls;
}

// The names of the classes on a file's unload list, front first.
inline std::vector<std::string> UnloadListNames(const ParamFile &file)
{
  std::vector<std::string> names;
  for (ParamClass *cls = file.GetFirstUnloadable(); cls; cls = file.GetNextUnloadable(cls))
    names.push_back(cls->GetName());
  return names;
}

// One line of text of a tree, for comparing trees in tests: a class "class N:B{...}", a
// declaration "class N;", a deletion "delete N;", values "x=i12" (integer), "x=f1.5"
// (float), "x=\"a\"" (string), "x=@\"1+1\"" (expression), arrays "a[]={i1,\"s\",{i2}}";
// entries separated by a blank. Unloaded classes are restored first.
inline std::string DumpItem(const IParamArrayValue &item);
inline std::string DumpItems(const IParamArrayValue &array)
{
  std::string out = "{";
  for (int32_t i = 0; i < array.GetItemCount(); i++)
    out += (i ? "," : "") + DumpItem(*array.GetItem(i));
  return out + "}";
}
inline std::string DumpValueText(bool text, bool expression, bool isInt, bool isFloat, const RefString &raw)
{
  if (expression)
    return "@\"" + std::string(raw.Text()) + "\"";
  if (text)
    return "\"" + std::string(raw.Text()) + "\"";
  if (isInt)
    return "i" + std::string(raw.Text());
  if (isFloat)
    return "f" + std::string(raw.Text());
  return "?";
}
inline std::string DumpItem(const IParamArrayValue &item)
{
  if (item.IsArrayValue())
    return DumpItems(item);
  return DumpValueText(item.IsTextValue(), item.IsExpression(), item.IsIntValue(), item.IsFloatValue(),
                       item.GetValueRaw());
}
inline std::string DumpEntries(const ParamClass &cls);
inline std::string DumpEntry(const ParamEntry &entry)
{
  std::string name = entry.GetName();
  if (entry.IsClass())
  {
    if (entry.IsDelete())
      return "delete " + name + ";";
    if (!entry.IsDefined())
      return "class " + name + ";";
    const ParamClass *cls = entry.GetClassInterfaceConst();
    std::string base = cls && cls->GetBaseClass() ? std::string(":") + cls->GetBaseClass()->GetName() : "";
    return "class " + name + base + "{" + (cls ? DumpEntries(*cls) : "unloaded") + "}";
  }
  if (entry.IsArray())
  {
    std::string out = name + "[]={";
    for (int32_t i = 0; i < entry.GetSize(); i++)
      out += (i ? "," : "") + DumpItem(entry[i]);
    return out + "}";
  }
  return name + "=" +
         DumpValueText(entry.IsTextValue(), entry.IsExpression(), entry.IsIntValue(), entry.IsFloatValue(),
                       entry.GetValueRaw());
}
inline std::string DumpEntries(const ParamClass &cls)
{
  std::string out;
  for (int32_t i = 0; i < cls.GetEntryCount(); i++)
  {
    ParamEntryHandle entry = cls.GetEntry(i);
    out += (i ? " " : "") + DumpEntry(*entry.GetEntry());
  }
  return out;
}

// Adds key with text to the string table named table, made (with priority 0, after the
// others) when new.
inline void AddTestString(const char *table, const char *key, const char *text)
{
  StringtableSection *section = GetStringtable().FindTable(table);
  if (!section)
    section = GetStringtable().AddTable(RefString(table), 0);
  section->AddItem(RefString(key), RefString(text));
}

// Parses config text into file, naming the source sourceName (line 1) when one is given.
inline int32_t ParseText(ParamFile &file, const std::string &text, const char *sourceName = nullptr)
{
  QIPreprocessedStream in(new QIStrStream(text.data(), text.size()));
  if (sourceName)
    in.DescribeSource(RefString(sourceName), 1);
  return file.ParseStream(in);
}

// Installs the script evaluator for the test's lifetime.
struct ScriptEvaluator
{
  EvaluatorFunctions *_previous = GlobalEvaluatorFunctions;
  ScriptEvaluator() { InstallGameStateEvaluatorFunctions(); }
  ~ScriptEvaluator() { SetEvaluatorFunctions(_previous); }
  ScriptEvaluator(const ScriptEvaluator &) = delete;
  ScriptEvaluator &operator=(const ScriptEvaluator &) = delete;
};
