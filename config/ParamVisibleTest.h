// Visibility tests that config lookups apply to the entries they find: the standard test that
// lets everything through, and the owner filter that shows only entries of certain owners.
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"

class ParamClass;
class ParamEntry;

// The interface of a visibility test.
class IParamVisibleTest
{
public:
  constexpr IParamVisibleTest() = default;
  virtual ~IParamVisibleTest() = default;

  // Whether an entry without an enclosing class (a root) is visible.
  virtual bool IsVisible(const ParamEntry &entry) const = 0;
  // Whether an entry is visible as a member of cls.
  virtual bool IsVisibleInClass(const ParamClass &cls, const ParamEntry &entry) const = 0;
};

// The test that lets every entry through; lookups that are given no test use it.
class ParamEntryAllVisible : public IParamVisibleTest
{
public:
  constexpr ParamEntryAllVisible() = default;
  bool IsVisible(const ParamEntry &) const override { return true; }
  bool IsVisibleInClass(const ParamClass &, const ParamEntry &) const override { return true; }
};

// The one all-visible test of the program.
extern const ParamEntryAllVisible GParamEntryAllVisible;

// Shows the entries whose owner name (the owner of their source) is empty or listed. Names
// are compared exactly, by identity of the interned strings.
class ParamOwnerList : public IParamVisibleTest
{
  AutoArray<InternedString> _owners;

public:
  // Adds an owner name to the list.
  void Add(const InternedString &owner) { _owners.Add(owner); }
  // Adds an owner name unless the list holds it; true when it was added.
  bool AddUnique(const InternedString &owner)
  {
    if (_owners.Find(owner) >= 0)
      return false;
    _owners.Add(owner);
    return true;
  }
  // Empties the list.
  void Clear() { _owners.Clear(); }
  // Number of listed names.
  int32_t Size() const { return _owners.Size(); }
  // The name at index (0 .. Size() - 1), in the order they were added.
  const InternedString &operator[](int32_t index) const { return _owners[index]; }

  // Visible when the entry's owner name is empty or listed.
  bool IsVisible(const ParamEntry &entry) const override;
  // Visible when the class and the entry have the same owner name, else as IsVisible.
  bool IsVisibleInClass(const ParamClass &cls, const ParamEntry &entry) const override;
};
