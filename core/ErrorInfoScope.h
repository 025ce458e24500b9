// Error records raised while a piece of work runs (a config value that cannot be
// evaluated, for example): the innermost open scope collects them, and when it closes it
// hands them to the enclosing scope or deletes them.
#pragma once

#include "core/Lists.h"
#include "core/MemFunctions.h"

#include <cstddef>

// The base of an error record; it sits in one scope's list, and destroying it unlinks it.
// Records are allocated through the global memory object.
class ErrorInfo : public TLinkBidir<-1>
{
public:
  ErrorInfo() = default;
  virtual ~ErrorInfo() = default;

  static void *operator new(size_t size) { return MemAllocChecked(size); }
  static void operator delete(void *mem) { GMemFunctions->Delete(mem); }
};

// An error record holding a constant message text (for example "Cannot evaluate value").
class ErrorInfoText : public ErrorInfo
{
public:
  // The text is not copied: it must outlive the record (a literal, normally).
  explicit ErrorInfoText(const char *text) : _text(text) {}
  // The message text.
  const char *GetText() const { return _text; }

private:
  const char *_text; // constant text, not owned
};

// A scope that collects error records while it is the innermost open one. Scopes nest
// strictly: a scope closes (is destroyed) before the scope it encloses. Main thread only.
class ErrorInfoScope
{
public:
  // Opens the scope and makes it current. With handOver set and an enclosing scope open,
  // the records left at closing move to the enclosing scope; otherwise they are deleted.
  explicit ErrorInfoScope(bool handOver);
  ErrorInfoScope(const ErrorInfoScope &) = delete;
  ErrorInfoScope &operator=(const ErrorInfoScope &) = delete;
  // Closes the scope: the enclosing scope becomes current again, and the remaining
  // records move to its end in order, or are deleted last first.
  ~ErrorInfoScope();

  // Appends a record (allocated with new) at the end of the list; the scope owns it.
  void Add(ErrorInfo *record);
  // The oldest record, or null when there is none. To take a record out, unlink it
  // (ErrorInfo::Unlink) or delete it.
  ErrorInfo *First() const { return Member(_records.Next()); }
  // The record after the given one, or null at the end.
  ErrorInfo *Next(const ErrorInfo *record) const { return Member(record->Next()); }
  // Whether the scope holds no record.
  bool IsEmpty() const { return _records.IsEmptyList(); }
  // The scope that was current when this one opened, or null.
  ErrorInfoScope *GetEnclosing() const { return _enclosing; }

private:
  ErrorInfo *Member(TLinkBidir<-1> *link) const
  {
    return link == &_records ? nullptr : static_cast<ErrorInfo *>(link);
  }

  TLinkBidir<-1> _records;    // head of the records, oldest first
  bool _handOver;             // give the records to the enclosing scope when closing
  ErrorInfoScope *_enclosing; // the scope current before this one, or null
};

// The innermost open scope, or null when none is open. Code that detects an error adds a
// record to it when it is not null; with no open scope nothing is recorded.
extern ErrorInfoScope *CurrentErrorInfoScope;
