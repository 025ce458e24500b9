// ParamClass, a node of the config tree that holds named entries in order, inherits entries
// from a base class, sits inside an enclosing class and remembers the source it was read
// from: lookups through bases and enclosing classes, editing under access modes, linking to a
// base by name, merging a class of a later config (an update), the inheritance iterator, and
// the locking, unloading and restoring of classes of streamed files. Also the forward
// declaration and the deletion of a class, which are classes that are not defined.
#pragma once

#include "config/ParamClassSource.h"
#include "config/ParamEntry.h"
#include "config/ParamEntryArena.h"
#include "config/ParamVisibleTest.h"
#include "core/AutoArray.h"
#include "core/Lists.h"
#include "core/RefCount.h"

#include <cstdint>

class ParamEntryIndex;

// The identity by which a class is found again: its enclosing class, its name and its source.
struct ParamClassId
{
  ParamClassHandle _parent;
  InternedString _name;
  Ref<IParamClassSource> _source;
};

// The iterator filter that lets every entry through.
struct FilterNone
{
  bool operator()(const ParamEntry &) const { return true; }
};

// A config class. It owns its entries. Its base and parent links each hold one lock on their
// target; a class whose lock count is 0, that has a parent and whose source can unload waits
// on its file's unload list (the TLinkBidir<0> base) until it is locked again or unloaded.
class ParamClass : public ParamEntry, public TLinkBidir<0>
{
  friend class ParamFile;

protected:
  AutoArray<ParamEntry *, ParamNodeListAlloc> _entries; // owned, in the order they were added
  ParamEntryIndex *_index = nullptr; // owned name index, or null
  ParamClassHandle _base;            // the base class, or null
  ParamClassHandle _parent;          // the enclosing class, or null for a root
  int32_t _access = PAAccessDefault; // ParamAccessMode
  mutable int32_t _lockCount = 0;    // handles and links holding the class
  Ref<IParamClassSource> _source;    // what the class was read from, or null
  int32_t _fileOffset = -1;          // offset of the class body in its binary file, -1 when none
  int32_t _fileSize = 0;             // the second number kept with the offset (the body's size)
  bool _holdsClasses = false;        // whether a class was ever among the entries (walks for
                                     // nested classes skip the entries otherwise)

public:
  // The deepest nesting of classes that the readers of config files build.
  static constexpr int32_t MaxClassDepth = 128;
  // The most classes that the readiness check follows through base names.
  static constexpr int32_t MaxBaseNameDepth = 256;
  // The most steps a scoped lookup takes through bases and enclosing classes.
  static constexpr int32_t MaxScopedSteps = 1 << 16;

  // An empty class with an empty name.
  ParamClass() = default;
  explicit ParamClass(const char *name) : ParamEntry(name) {}
  // Takes the class off its file's unload list, releases its source and links, the links
  // inside its tree, then destroys its entries and its index.
  ~ParamClass() override;

  // --- Plain accessors ---
  // The enclosing class, or null.
  ParamClass *GetParentClass() const { return _parent.GetClass(); }
  // The base class, or null.
  ParamClass *GetBaseClass() const { return _base.GetClass(); }
  // Makes parent the enclosing class (locking it, unlocking the old one).
  void SetParent(ParamClass *parent) { _parent = ParamClassHandle(parent); }
  // The own entry at index (0 .. GetEntryCount() - 1) as stored, possibly a placeholder.
  ParamEntry *EntryAt(int32_t index) const { return _entries[index]; }
  // The lock count.
  int32_t GetLockCount() const { return _lockCount; }
  // Whether the class waits on its file's unload list.
  bool IsOnUnloadList() const { return TLinkBidir<0>::IsLinked(); }
  // The offset of the class body in its file (-1 when none) and the number kept with it.
  int32_t GetFileOffset() const { return _fileOffset; }
  int32_t GetFileSize() const { return _fileSize; }
  void SetFilePosition(int32_t offset, int32_t size)
  {
    _fileOffset = offset;
    _fileSize = size;
  }
  // The name index, or null.
  const ParamEntryIndex *GetIndex() const { return _index; }

  // --- Overrides of ParamEntry ---
  using ParamEntry::FindEntry;
  using ParamEntry::FindEntryNoInheritance;

  bool IsClass() const override { return true; }
  const ParamClass *GetClassInterfaceConst() const override { return this; }
  ParamClass *GetClassInterface() override { return this; }
  // Makes source the class's source; an unlocked class that can now be unloaded joins the
  // end of the unload list. With deep set, every nested class gets the same call.
  void SetSource(IParamClassSource *source, bool deep) override;
  // Takes the source and the file position of another class.
  void CopySource(const ParamEntry &from) override;
  // Takes the class off the unload list and drops its source; with deep set, restores every
  // entry and does the same for every nested class.
  void DisableStreaming(bool deep) override;

  size_t GetOwnSize() const override { return sizeof(*this); }
  // The room of the entry list plus the own and owned size of every entry.
  size_t GetOwnedSize() const override;

  void SetAccessMode(int32_t mode) override { _access = mode; }
  void SetAccessModeDeep(int32_t mode) override;
  int32_t GetAccessMode() const override { return _access; }

  IParamClassSource *GetSource() const override { return _source.GetRef(); }
  // The source's owner name; without a source logs "No owner" and gives "".
  InternedString GetOwnerName() const override;
  RefString GetOwnerDebugName() const override;
  // Visible when the test accepts the class as a member of its parent and the parent is
  // visible in turn; a root when the test accepts it as a root.
  bool IsVisible(const IParamVisibleTest &test) const override;

  void SetFile(ParamFile *file) override;

  // Edits. Mode 2 or more refuses every edit, mode 1 refuses changes of existing entries
  // (refusals change nothing and are not reported).
  // Sets the text of an existing entry or appends a text value.
  void AddString(const char *name, const char *text) override;
  // Sets the integer of an existing entry or appends an integer value.
  void AddFloat(const char *name, float value) override;
  // Replaces an existing entry by a float value or appends one.
  void AddInt(const char *name, int32_t value) override;
  // The class present under name (unless guaranteedNew), or a new class or declaration.
  ParamClassHandle AddClass(const char *name, bool guaranteedNew = false, bool declaration = false) override;
  // Empties the array present under name, or appends a new empty array.
  ParamEntryHandle AddArray(const char *name) override;
  // Removes the entry named name. A class that something outside its own tree still holds
  // (a class deriving from it, a handle) is kept, with a report.
  void Delete(const char *name) override;

  int32_t GetEntryCount() const override { return _entries.Size(); }
  // (this class, entry), the entry restored first when it is a placeholder; an index outside
  // the entries logs "Array index out of range" and gives the error entry.
  ParamEntryHandle GetEntry(int32_t index) const override;
  // Builds the name index, unless the class can be unloaded (reported).
  void OptimizeFind() override;

  ParamEntryHandle FindEntryNoInheritance(const char *name, const IParamVisibleTest &test) const override;
  // The entry found in the class or its bases (not in enclosing classes).
  ParamEntryHandle FindEntry(const char *name, const IParamVisibleTest &test) const override;
  bool FindEntryScoped(const char *name, const IParamScopedCallback &callback) const override;
  // Follows the path part by part; the deepest class reached. Never warns.
  ParamEntryHandle FindClassByPath(const char *path) const override;
  // A class found is (that class, that class), any other entry (this class, entry). Warns
  // "No entry '%s'." and gives the error entry when nothing is found.
  ParamEntryHandle operator>>(const char *name) const override;
  bool CheckIfEntryReady(const char *name, bool withBases) const override;
  ParamEntryHandle GetParent() const override;
  ParamEntryHandle GetBase() const override;

  // "class", the name and ": base" when it has a base, then its entries one level deeper
  // between "{" and "};" lines; unloaded classes are loaded first, so the text is complete.
  void Save(QOStream &out, int32_t level, const char *eol) const override;
  // The class body in the binarized form (ParamFileContext::TransferClassBody).
  void SerializeBin(SerializeBinStream &f, ParamFileContext &context) override;
  // Shrinks the entry list's capacity to its count.
  void Compact() override { _entries.Realloc(_entries.Size()); }
  // Grows the entry list's capacity to count when it is smaller.
  void ReserveEntries(int32_t count) override;
  void CalculateCheckValue(SumCalculator &calculator) const override;
  bool IsCheckValueNeeded() const override;

  // --- Plain operations ---
  // The position of name among the own entries (the first when several match), or -1.
  int32_t FindIndex(const char *name) const;
  // The entry found in the class (and, as asked, in its bases and enclosing classes).
  ParamEntryHandle FindEntryInBases(const char *name, bool scopes, bool bases, const IParamVisibleTest &test) const;
  // Appends an entry, which the class takes over; returns its position.
  int32_t AddEntry(ParamEntry *entry);
  // Links the base by name: a class defined earlier in the enclosing class, or one seen from
  // the enclosing class's base or further out. An unknown name is reported; a class that
  // derives from this one is refused with a report. Either leaves no base.
  void SetBase(const char *name);
  // Makes base (a class found by the caller, or null) the base class, without the lookup and
  // the checks of SetBase; for a class that nothing derives from yet.
  void SetBaseClass(ParamClass *base) { _base = ParamClassHandle(base); }
  // Takes the access mode of the base or of the nearest enclosing class (or its base) that
  // has one, when the class has none.
  void InheritAccessMode();
  // Releases the base and parent links of the class and of every loaded nested class.
  void UnlinkTree();
  // Whether cls is this class or is reached through base links.
  bool IsDerivedFrom(const ParamClass *cls) const;
  // The nested class named name (with bases); warns "No section '%s' in '%s'" and gives the
  // error entry when there is none.
  ParamClassHandle GetClass(const char *name) const;
  // Merges the class of a later config into this one; true when the class now consists
  // exactly of what the later class defines. removed (when given) is set when an entry was
  // deleted. See the .cpp for the rules.
  bool Update(const ParamClass &source, bool checkAccess, bool newClass = false, bool *removed = nullptr);
  // Builds (or rebuilds) the name index over the own entries.
  void BuildIndex();
  // Destroys the name index.
  void DropIndex();
  // Writes every entry as config text at the level (unloaded classes loaded first).
  void SaveEntries(QOStream &out, int32_t level, const char *eol) const;

  // --- Locking, unloading and restoring ---
  // The identity of the class.
  ParamClassId GetId() const;
  // Adds one lock; a class taken from 0 leaves the unload list.
  void Lock() const;
  // Removes one lock; at 0 a class that can be unloaded joins the end of the unload list.
  void Unlock() const;
  // Locks the class, every nested class (restored first) and the base chain.
  void AddLoadRef() const;
  // Releases what AddLoadRef took.
  void ReleaseLoadRef() const;
  // The file of a root; null for a plain class.
  virtual ParamFile *GetFile() const { return nullptr; }
  // Whether the class can be unloaded: it has a parent and a source that can unload.
  bool CanBeUnloaded() const;
  // Restores the placeholder at index from its source (nothing for other entries).
  void EnsureLoaded(int32_t index) const;
  // Whether the data of every placeholder entry is available now (deep: also inside loaded
  // nested classes).
  bool IsReady(bool deep) const;
  // Whether the entry named name and its base chain can be restored without waiting; restores
  // the entry when they can.
  bool EnsureBaseLoaded(IParamClassSource *source, const char *name) const;
  // Turns the nested class at index into a placeholder. A class held from outside its own
  // tree logs "Bug - need to link parents and bases again" and stays, linked.
  void UnloadEntry(int32_t index);
  // Unloads every nested class that nothing outside its own tree holds, in passes.
  void UnloadAll();
  // The base and parent links inside this class's tree (itself and its loaded nested
  // classes) that point at target.
  int32_t CountLinksInTree(const ParamClass *target) const;
  // Whether something outside the class's own tree holds a lock on it.
  bool IsReferencedOutsideTree() const { return _lockCount > CountLinksInTree(this); }

  // Iterates the entries a class shows through inheritance: its own, then those of its base
  // chain, skipping every entry that a lookup from the starting class does not find (hidden
  // by an entry of the same name in a more derived class). The current entry is the pair
  // (class holding it, entry), as GetEntry gives it.
  template <bool Bases = true, class Filter = FilterNone> class Iterator
  {
    ParamClassHandle _start;   // the class iterated
    ParamClassHandle _current; // the class whose entries are walked, or null at the end
    int32_t _position = 0;     // the position in _current
    ParamEntryHandle _entry;   // the current entry
    Filter _filter;

  public:
    explicit Iterator(const ParamClass &cls, Filter filter = Filter())
        : _start(const_cast<ParamClass *>(&cls)), _current(const_cast<ParamClass *>(&cls)), _filter(filter)
    {
      Settle();
    }
    // Whether the iteration has ended.
    bool IsDone() const { return _current.IsNull(); }
    explicit operator bool() const { return _current.NotNull(); }
    // The current entry.
    const ParamEntryHandle &operator*() const { return _entry; }
    ParamEntry *operator->() const { return _entry.GetEntry(); }
    // Moves to the next entry shown.
    Iterator &operator++()
    {
      _position++;
      Settle();
      return *this;
    }

  private:
    // Stays on the current position if its entry is shown, else moves to the next shown.
    void Settle()
    {
      while (_current.NotNull())
      {
        if (_position < _current->GetEntryCount())
        {
          _entry = _current->GetEntry(_position);
          ParamEntry *entry = _entry.GetEntry();
          if (_filter(*entry) && _start->FindEntry(entry->GetName()).GetEntry() == entry)
            return;
          _position++;
          continue;
        }
        _current = Bases ? ParamClassHandle(_current->GetBaseClass()) : ParamClassHandle();
        _position = 0;
      }
      _entry.Free();
    }
  };

protected:
  // Finds the entry as FindEntryInBases does, without locking: the entry and, in owner, the
  // class it was found in; null when nothing is found.
  ParamEntry *FindRaw(const char *name, bool scopes, bool bases, const IParamVisibleTest &test, ParamClass *&owner) const;
  // The handle of an entry found in owner: a class as (class, class), else (holder, entry).
  static ParamEntryHandle MakeHandle(ParamClass *holder, ParamEntry *entry);
  // The position of name among the own entries (restored when unloaded), or -1, for an edit;
  // allowed tells whether the access mode lets the edit go ahead: mode 2 or more refuses
  // every edit, mode 1 the change of an existing entry.
  int32_t FindForEdit(const char *name, bool &allowed) const;
  // Changes the source, keeping the unload-list membership with the file of the source.
  void ChangeSource(IParamClassSource *source);
  // Puts the class at the end of its file's unload list (classes with a parent only).
  void AddToUnloadList() const;
  // Takes the class off its file's unload list.
  void RemoveFromUnloadList() const;
  // Removes the entry at index; a class held from outside its tree is kept, with a report.
  // False when the entry was kept.
  bool DeleteEntryAt(int32_t index);
  // Destroys every entry (after releasing the links inside the tree) and the index.
  void DestroyEntries();
  // The position of entry among the own entries, by identity, or -1.
  int32_t FindEntryByIdentity(const ParamEntry *entry) const;
  // Whether cls may become the base; reports a class that derives from this one.
  bool CanDeriveFrom(const ParamClass *cls) const;

private:
  bool EnsureBaseLoaded(IParamClassSource *source, const char *name, int32_t depth) const;
  // Releases the base and parent links of every loaded nested class and of the classes
  // inside them (UnlinkTree of each).
  void UnlinkNested();
  // The update of one entry of source, at its position; false stops the merge.
  bool UpdateEntry(const ParamEntry &entry, int32_t mode, bool checkAccess, bool &removed, int32_t &takenOver);
};

// The forward declaration of a class: a class that is not defined.
class ParamClassDecl : public ParamClass
{
public:
  using ParamClass::ParamClass;
  bool IsDefined() const override { return false; }
  size_t GetOwnSize() const override { return sizeof(*this); }
  // Warns "class '%s' is not defined" and answers 0.
  int32_t GetEntryCount() const override;
  // Warns "class '%s' is not defined" and gives the error entry.
  ParamEntryHandle GetEntry(int32_t index) const override;
  // Warns "class '%s' is not defined ('%s' accessed)" and gives the error entry.
  ParamEntryHandle operator>>(const char *name) const override;
  // "class name;" ("delete name;" for a deletion).
  void Save(QOStream &out, int32_t level, const char *eol) const override;
};

// The deletion of a class by name, as a later config states it.
class ParamClassDelete : public ParamClassDecl
{
public:
  using ParamClassDecl::ParamClassDecl;
  bool IsDelete() const override { return true; }
  size_t GetOwnSize() const override { return sizeof(*this); }
};
