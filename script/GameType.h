// Script types: the record of one kind of value (GameTypeType), a type as the empty type,
// one record or a sorted set of records (GameType, CompoundGameType), the set operations
// the evaluator chooses overloads with, and the 14 core types of the language.
#pragma once

#include "core/AutoArray.h"
#include "core/InternedString.h"
#include "core/MemFunctions.h"
#include "core/RefString.h"

#include <cstdint>

class GameData;
class ParamArchive;

// Makes a new default data object of a type (count 0, owned by the caller); it receives the
// loading archive, or null.
using CreateGameDataFunction = GameData *(*)(ParamArchive *archive);

// The record of one kind of value. Records are static objects that live for the whole
// process and are identified by their address.
struct GameTypeType
{
  InternedString _name;            // upper-case identifier ("SCALAR"); the saved name, found again ignoring case
  CreateGameDataFunction _creator; // makes a default data object, or null
  RefString _displayName;          // "@" and a string-table key, or a literal display text
};

// A set of two or more distinct records, kept in ascending address order.
class CompoundGameType : public FindArrayKey<const GameTypeType *>
{
public:
  static void *operator new(size_t size) { return MemAllocChecked(size); }
  static void operator delete(void *mem) { GMemFunctions->Delete(mem); }

  // The union of the sorted sets a and b into result (emptied first), in one pass.
  static void Merge(const CompoundGameType &a, const CompoundGameType &b, CompoundGameType &result);
  // The records common to the sorted sets a and b into result (emptied first), in one pass.
  static void Common(const CompoundGameType &a, const CompoundGameType &b, CompoundGameType &result);
  // Replaces the set by its union with other.
  void UnionWith(const CompoundGameType &other);
  // Replaces the set by its common part with other.
  void IntersectWith(const CompoundGameType &other);
  // Whether record is in the set (a binary search of the sorted records).
  bool Contains(const GameTypeType *record) const;
  // Saves the records' names in set order as the array "type" (a missing record as ""), or
  // loads them (pass 1 only) by the state in the archive's params, merged in order; an empty
  // name makes the set the any-type alone, unknown names are reported and skipped. 0, or the
  // archive's result code.
  int32_t Serialize(ParamArchive &archive);
};

// A script type: empty (no type at all), one record, or a set of two or more records. The
// single record ANY (the any-type) stands for every type. Copies are deep; equality
// compares records, never GameType objects.
class GameType
{
public:
  using RelocatableTag = void; // the set is owned through a pointer; nothing points at a type

  // The empty type.
  constexpr GameType() = default;
  // The single type of record (the empty type for null).
  constexpr GameType(const GameTypeType *record) : _single(record) {}
  GameType(const GameType &other);
  GameType(GameType &&other) noexcept;
  GameType &operator=(const GameType &other);
  GameType &operator=(GameType &&other) noexcept;
  ~GameType();

  // Whether a and b hold the same records (two empty types are equal).
  static bool IsEqual(const GameType &a, const GameType &b);
  // The common part of a and b; the any-type gives a copy of the other operand.
  static GameType Intersect(const GameType &a, const GameType &b);
  // The union of a and b; the any-type on either side gives the any-type.
  static GameType Union(const GameType &a, const GameType &b);
  // Whether a and b have a non-empty intersection (Intersect without building it).
  static bool Intersects(const GameType &a, const GameType &b);

  // Replaces the type by its union with other.
  void UnionWith(const GameType &other);
  // Replaces the type by its intersection with other; the any-type never reaches it.
  void IntersectWith(const GameType &other);
  // Turns a one-record set into a single type and a set without records into the empty type.
  void Normalize();
  // Saves the type as a set (CompoundGameType::Serialize; a single type as a set of one,
  // the empty type as a set of one missing record), or loads it as a set, normalized.
  int32_t Serialize(ParamArchive &archive);
  // Whether the type is empty.
  bool IsEmpty() const { return !_single && !_compound; }
  // Whether the type is the any-type.
  bool IsAny() const;
  // Whether every member of the type is a member of other: the intersection with other
  // equals the type.
  bool LiesWithin(const GameType &other) const;

  // Number of records: 0 for the empty type, 1 for a single type, else the set's size.
  int32_t GetRecordCount() const;
  // Record i (0 .. GetRecordCount() - 1) in set order.
  const GameTypeType *GetRecord(int32_t i) const;
  // The record of a single type, else null.
  const GameTypeType *GetSingle() const { return _single; }

private:
  const GameTypeType *_single = nullptr; // the record of a single type
  CompoundGameType *_compound = nullptr; // the owned set of a set type
};

// The indices of the core records in GCoreTypeRecords.
enum CoreTypeIndex
{
  CoreTypeScalar,
  CoreTypeBool,
  CoreTypeArray,
  CoreTypeString,
  CoreTypeNothing,
  CoreTypeAny,
  CoreTypeNamespace,
  CoreTypeIf,
  CoreTypeWhile,
  CoreTypeFor,
  CoreTypeSwitch,
  CoreTypeException,
  CoreTypeWith,
  CoreTypeCode,
  CoreTypeCount,
};

// The 14 core records in one table, so their addresses ascend in this order.
extern const GameTypeType GCoreTypeRecords[CoreTypeCount];
// The core records as a list of pointers in table order (for registration).
extern const GameTypeType *const GCoreTypeRecordList[CoreTypeCount];

// The core types, each the single type of its record.
extern const GameType GameScalar;
extern const GameType GameBool;
extern const GameType GameArray;
extern const GameType GameString;
extern const GameType GameNothing;
extern const GameType GameAny;
extern const GameType GameNamespace;
extern const GameType GameIf;
extern const GameType GameWhile;
extern const GameType GameFor;
extern const GameType GameSwitch;
extern const GameType GameException;
extern const GameType GameWith;
extern const GameType GameCode;
// The help types of the control structures: IF, WHILE, FOR, SWITCH, EXCEPTION and WITH.
// Built by dynamic initialisation; do not read it from another static initialiser.
extern const GameType GameHelpTypes;

// Whether type is not the any-type and shares a record with GameHelpTypes.
bool IsHelpType(const GameType &type);
