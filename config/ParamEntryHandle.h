// The results of config lookups: ParamEntryHandle (the entry found and the class that keeps
// it loaded) and ParamClassHandle (one class). Each holds one lock on its class, so a class
// that can be unloaded stays in memory while a handle into it lives. Handles must not
// outlive the config tree.
#pragma once

#include <cstdint>

class ParamClass;
class ParamEntry;

// One locked class: a reference that keeps the class loaded. The null handle holds nothing.
class ParamClassHandle
{
  ParamClass *_class = nullptr;

public:
  using RelocatableTag = void; // one pointer; nothing points at the handle

  ParamClassHandle() = default;
  // Locks the class (null gives the null handle).
  ParamClassHandle(ParamClass *cls);
  ParamClassHandle(const ParamClassHandle &other);
  ParamClassHandle(ParamClassHandle &&other) noexcept : _class(other._class) { other._class = nullptr; }
  // Unlocks the class.
  ~ParamClassHandle();
  // Locks the new class before unlocking the old one.
  ParamClassHandle &operator=(const ParamClassHandle &other);
  ParamClassHandle &operator=(ParamClassHandle &&other) noexcept;

  // Unlocks the class and leaves the null handle.
  void Free();
  // The class, or null.
  ParamClass *GetClass() const { return _class; }
  ParamClass *operator->() const { return _class; }
  ParamClass &operator*() const { return *_class; }
  // Whether the handle holds no class.
  bool IsNull() const { return _class == nullptr; }
  // Whether the handle holds a class.
  bool NotNull() const { return _class != nullptr; }
  explicit operator bool() const { return _class != nullptr; }
};

// The result of a lookup: the entry found and the class that keeps it loaded (for a class
// entry, the class itself). The null handle (no class, no entry) means not found.
class ParamEntryHandle
{
  ParamClassHandle _class; // the class that keeps the entry loaded
  ParamEntry *_entry = nullptr;

public:
  using RelocatableTag = void; // pointers only; nothing points at the handle

  ParamEntryHandle() = default;
  // The entry held through cls, which is locked; both null give the null handle.
  ParamEntryHandle(ParamClass *cls, ParamEntry *entry) : _class(cls), _entry(entry) {}
  ParamEntryHandle(const ParamEntryHandle &other) = default;
  // The moved-from handle is left null.
  ParamEntryHandle(ParamEntryHandle &&other) noexcept : _class(static_cast<ParamClassHandle &&>(other._class)), _entry(other._entry)
  {
    other._entry = nullptr;
  }
  ParamEntryHandle &operator=(const ParamEntryHandle &other) = default;
  ParamEntryHandle &operator=(ParamEntryHandle &&other) noexcept
  {
    if (this != &other)
    {
      _class = static_cast<ParamClassHandle &&>(other._class);
      _entry = other._entry;
      other._entry = nullptr;
    }
    return *this;
  }

  // The entry, or null.
  ParamEntry *GetEntry() const { return _entry; }
  // The class that keeps the entry loaded, or null.
  ParamClass *GetClass() const { return _class.GetClass(); }
  // The entry as a class (through its class interface), or null.
  ParamClass *GetClassEntry() const;
  ParamEntry *operator->() const { return _entry; }
  ParamEntry &operator*() const { return *_entry; }
  // Whether nothing was found.
  bool IsNull() const { return _entry == nullptr; }
  // Whether an entry was found.
  bool NotNull() const { return _entry != nullptr; }
  explicit operator bool() const { return _entry != nullptr; }
  // Looks a member up in the entry (ParamEntry::operator>>); on the null handle the lookup
  // is made on the error entry, which warns and answers the error entry.
  ParamEntryHandle operator>>(const char *name) const;
  // Releases the lock and leaves the null handle.
  void Free();
};
