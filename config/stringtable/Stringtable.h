// The string tables: every language-dependent text is looked up by key in named tables of
// different priority (global, campaign, template, mission), highest priority first, so a
// mission can override a global text. Also the texts registered by number at start-up.
#pragma once

#include "core/AutoArray.h"
#include "core/MapStringToClass.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class QIStream;

// One text of a table: its key and the text in the current language (null reads as "").
struct StringtableItem
{
  using RelocatableTag = void; // two handles, nothing points at them

  RefString _key;
  RefString _text;

  // The key, under which the table keeps the item.
  const char *GetKey() const { return _key.Text(); }
};

// One named table: items by key, keys compared without regard to ASCII case.
class StringtableSection : public RefCount
{
public:
  using ItemMap = MapStringToClass<StringtableItem, AutoArray<StringtableItem>, MapClassTraitsNoCase<StringtableItem>>;

  StringtableSection(const RefString &name, float priority) : _name(name), _priority(priority) {}

  // Adds an item; a key already present is reported ("Item %s listed twice") and keeps its
  // first text.
  void AddItem(const RefString &key, const RefString &text);
  // The item of a key, or null.
  const StringtableItem *Find(const char *key) const;
  // Removes every item (the table starts again with 15 buckets).
  void Clear() { _items.Clear(true); }

  // The table's name.
  const RefString &GetName() const { return _name; }
  // The table's priority: tables of higher priority are searched first.
  float GetPriority() const { return _priority; }
  // Number of items.
  int32_t ItemCount() const { return _items.ItemCount(); }

private:
  ItemMap _items;
  RefString _name;
  float _priority;
};

// The process-wide set of tables in descending order of priority, and the registered texts,
// whose positions are their ids. Used from the main thread only.
class Stringtable
{
public:
  constexpr Stringtable() = default;
  Stringtable(const Stringtable &) = delete;
  Stringtable &operator=(const Stringtable &) = delete;

  // The table named name (case-insensitive), or null.
  StringtableSection *FindTable(const char *name) const;
  // A new, empty table, inserted before the first table of strictly lower priority (so among
  // equal priorities the earlier table wins a lookup).
  StringtableSection *AddTable(const RefString &name, float priority);
  // Removes the first table named name (case-insensitive) with its items; nothing if none.
  void RemoveTable(const char *name);
  // Removes every table and every registered text.
  void Clear();

  // The item of a key from the first table that holds it, or null; table is set to the
  // holding table when given.
  const StringtableItem *FindItem(const char *key, const StringtableSection **table = nullptr) const;

  // Registers the current text of a key of the "Global" table; returns its id, or -1 when
  // there is no "Global" table. An unknown key gets the text "Missing string <key>".
  int32_t RegisterString(const RefString &key);
  // The text registered under id; "" (reported) when id is not registered.
  RefString GetStringById(int32_t id) const;

  // Parses a stream into the table named name, creating it (with priority) when absent and
  // emptying it first when clear is set (an existing table keeps its priority). external:
  // the stream is in the installed external format (XML), else it is CSV text.
  void Load(const char *name, QIStream &in, float priority, bool clear, bool external);

  // Number of tables and the table at an index (in search order).
  int32_t TableCount() const { return _tables.Size(); }
  StringtableSection *GetTable(int32_t index) const { return _tables[index].GetRef(); }

private:
  RefArray<StringtableSection> _tables;  // search order: descending priority
  AutoArray<StringtableItem> _registered; // registered texts by id
};

// The string tables of the process.
Stringtable &GetStringtable();

// The language whose texts are taken when tables are loaded ("" until the application sets
// it). Changing it affects only tables loaded afterwards.
extern RefString CurrentLanguage;

// The text of a key from the first table that holds it; "" (reported as "String %s not
// found") when none does.
RefString LocalizeStringKey(const char *key);
// The same without the report.
RefString FindStringKey(const char *key);
// FindStringKey that also gives the name of the table that held the key (else "").
RefString LocalizeStringKeyWithTable(const char *key, RefString &table);
// A text beginning with "@" is the key of the rest; any other text stands for itself.
RefString LocalizeAtString(const char *text);
// LocalizeAtString with the table name as LocalizeStringKeyWithTable gives it ("" for plain text).
RefString LocalizeAtStringWithTable(const char *text, RefString &table);
// The text registered under an id; "" (reported) when the id is not registered.
RefString LocalizeStringId(int32_t id);
// Registers a key of the "Global" table; see Stringtable::RegisterString.
int32_t RegisterString(const RefString &key);
// Removes the first table named name (case-insensitive).
void RemoveStringtable(const char *name);
// Removes every table and every registered text (at shut-down).
void ClearStringtables();
