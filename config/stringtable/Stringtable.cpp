#include "config/stringtable/Stringtable.h"

#include "config/stringtable/StringtableCsv.h"
#include "config/stringtable/StringtableExtParserFunctions.h"
#include "core/AppFrameFunctions.h"
#include "core/FormatString.h"
#include "core/MemFunctions.h"
#include "core/StringFunctions.h"

namespace
{

// Never destroyed, so services that localize during exit still find an (emptied) table.
constinit NoDestroy<Stringtable> Tables;

} // namespace

RefString CurrentLanguage;

void StringtableSection::AddItem(const RefString &key, const RefString &text)
{
  if (ItemMap::NotNull(_items.Find(key.Text())))
  {
    ReportLine("Item %s listed twice", key.Text());
    return;
  }
  _items.Insert(StringtableItem{key, text});
}

const StringtableItem *StringtableSection::Find(const char *key) const
{
  const StringtableItem &item = _items.Find(key ? key : "");
  return ItemMap::IsNull(item) ? nullptr : &item;
}

StringtableSection *Stringtable::FindTable(const char *name) const
{
  for (const Ref<StringtableSection> &table : _tables)
    if (StrICmp(table->GetName().Text(), name ? name : "") == 0)
      return table.GetRef();
  return nullptr;
}

StringtableSection *Stringtable::AddTable(const RefString &name, float priority)
{
  Ref<StringtableSection> table = new StringtableSection(name, priority);
  int32_t index = _tables.Size();
  for (int32_t i = 0; i < _tables.Size(); i++)
    if (_tables[i]->GetPriority() < priority)
    {
      index = i;
      break;
    }
  _tables.Insert(index, table);
  return table.GetRef();
}

void Stringtable::RemoveTable(const char *name)
{
  for (int32_t i = 0; i < _tables.Size(); i++)
    if (StrICmp(_tables[i]->GetName().Text(), name ? name : "") == 0)
    {
      _tables.Delete(i);
      return;
    }
}

void Stringtable::Clear()
{
  _tables.Clear();
  _registered.Clear();
}

const StringtableItem *Stringtable::FindItem(const char *key, const StringtableSection **table) const
{
  for (const Ref<StringtableSection> &section : _tables)
    if (const StringtableItem *item = section->Find(key))
    {
      if (table)
        *table = section.GetRef();
      return item;
    }
  return nullptr;
}

int32_t Stringtable::RegisterString(const RefString &key)
{
  StringtableSection *global = FindTable("Global");
  if (!global)
  {
    ReportLine("Cannot register string %s - global stringtable not found", key.Text());
    return -1;
  }
  if (const StringtableItem *item = global->Find(key.Text()))
    return _registered.Add(StringtableItem{item->_key, item->_text});
  ReportLine("Cannot register unknown string %s", key.Text());
  return _registered.Add(StringtableItem{key, FormatString("Missing string %s", key.Text())});
}

RefString Stringtable::GetStringById(int32_t id) const
{
  if (id < 0 || id >= _registered.Size())
  {
    ReportLine("String id %d is not registered", int(id));
    return RefString();
  }
  return _registered[id]._text;
}

void Stringtable::Load(const char *name, QIStream &in, float priority, bool clear, bool external)
{
  StringtableSection *table = FindTable(name);
  if (!table)
    table = AddTable(RefString(name), priority);
  else if (clear)
    table->Clear();
  if (!external)
    ReadStringtableCsv(in, *table, CurrentLanguage.Text());
  else if (!GlobalStringtableExtParserFunctions->Parse(in, *table, CurrentLanguage.Text()))
    ReportLine("Unsupported language %s in stringtable", CurrentLanguage.Text());
}

Stringtable &GetStringtable() { return Tables._value; }

RefString FindStringKey(const char *key)
{
  const StringtableItem *item = GetStringtable().FindItem(key);
  return item ? item->_text : RefString();
}

RefString LocalizeStringKey(const char *key)
{
  const StringtableItem *item = GetStringtable().FindItem(key);
  if (!item)
  {
    ReportLine("String %s not found", key ? key : "");
    return RefString();
  }
  return item->_text;
}

RefString LocalizeStringKeyWithTable(const char *key, RefString &table)
{
  table = RefString();
  const StringtableSection *section = nullptr;
  const StringtableItem *item = GetStringtable().FindItem(key, &section);
  if (!item)
    return RefString();
  table = section->GetName();
  return item->_text;
}

RefString LocalizeAtString(const char *text)
{
  if (text && text[0] == '@')
    return LocalizeStringKey(text + 1);
  return RefString(text);
}

RefString LocalizeAtStringWithTable(const char *text, RefString &table)
{
  if (text && text[0] == '@')
    return LocalizeStringKeyWithTable(text + 1, table);
  table = RefString();
  return RefString(text);
}

RefString LocalizeStringId(int32_t id) { return GetStringtable().GetStringById(id); }

int32_t RegisterString(const RefString &key) { return GetStringtable().RegisterString(key); }

void RemoveStringtable(const char *name) { GetStringtable().RemoveTable(name); }

void ClearStringtables() { GetStringtable().Clear(); }
