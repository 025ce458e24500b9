#include "config/StringtableFunctions.h"

#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "core/MemFunctions.h"
#include "core/StringFunctions.h"

#include <cstdio>

namespace
{

struct StringtableRow
{
  using RelocatableTag = void; // handles only
  RefString _key;
  RefString _text;
};

struct Stringtable
{
  using RelocatableTag = void; // handles and a heap array
  RefString _name;
  AutoArray<StringtableRow> _rows;

  const StringtableRow *Find(const char *key) const
  {
    for (const StringtableRow &row : _rows)
      if (StrICmp(row._key.Text(), key) == 0)
        return &row;
    return nullptr;
  }
};

// The tables and the registered texts; built on first use, never destroyed (the localizer
// may be asked during shut-down).
struct StringtableState
{
  AutoArray<Stringtable> _tables;
  AutoArray<RefString> _registered;

  Stringtable *Table(const char *name)
  {
    for (Stringtable &table : _tables)
      if (StrICmp(table._name.Text(), name) == 0)
        return &table;
    return nullptr;
  }
};

StringtableState &State()
{
  static NoDestroy<StringtableState> state;
  return state._value;
}

constinit NoDestroy<StringtableFunctions> ProgramStringtableFunctions;

} // namespace

RefString StringtableFunctions::Localize(const char *key)
{
  key = key ? key : "";
  for (const Stringtable &table : State()._tables)
    if (const StringtableRow *row = table.Find(key))
      return row->_text;
  ReportLine("String %s not found", key);
  return RefString();
}

void AddStringtableEntry(const char *table, const char *key, const char *text)
{
  StringtableState &state = State();
  Stringtable *target = state.Table(table ? table : "");
  if (!target)
  {
    target = &state._tables.Append();
    target->_name = RefString(table);
  }
  if (target->Find(key ? key : ""))
    return;
  StringtableRow &row = target->_rows.Append();
  row._key = RefString(key);
  row._text = RefString(text);
}

void ClearStringtables()
{
  State()._tables.Clear();
  State()._registered.Clear();
}

int32_t RegisterStringId(const RefString &key)
{
  StringtableState &state = State();
  const Stringtable *global = state.Table("Global");
  if (!global)
  {
    ReportLine("Cannot register string %s - global stringtable not found", key.Text());
    return -1;
  }
  if (const StringtableRow *row = global->Find(key.Text()))
    return state._registered.Add(row->_text);
  ReportLine("Cannot register unknown string %s", key.Text());
  char text[512];
  snprintf(text, sizeof text, "Missing string %s", key.Text());
  return state._registered.Add(RefString(text));
}

RefString LocalizeStringId(int32_t id)
{
  const AutoArray<RefString> &registered = State()._registered;
  if (id >= 0 && id < registered.Size())
    return registered[id];
  char text[64];
  snprintf(text, sizeof text, "String id %d is not registered", id);
  return RefString(text);
}

void InstallStringtableFunctions() { SetLocalizeStringFunctions(&ProgramStringtableFunctions._value); }
