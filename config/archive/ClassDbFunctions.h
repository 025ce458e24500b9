// The factory of class databases that archives are stored in, with the result codes the
// archive answers for an absent entry and for a bad structure.
#pragma once

#include "files/LSError.h"

#include <cstdint>

class ClassDb;

// The class-database service. The base makes null databases and answers neutral codes.
class ClassDbFunctions
{
public:
  constexpr ClassDbFunctions() = default;
  virtual ~ClassDbFunctions() = default;

  // A new empty database (the caller holds it by a counted reference).
  virtual ClassDb *CreateDb() const;
  // The result code of an absent entry: 0 in the base.
  virtual int32_t NoEntryError() const { return 0; }
  // The result code of a bad structure: 0 in the base.
  virtual int32_t StructureError() const { return 0; }
};

// The database over the config tree: a missing entry is LSNoEntry (10), a bad structure
// LSStructure (3).
class ParamClassDbFunctions : public ClassDbFunctions
{
public:
  constexpr ParamClassDbFunctions() = default;
  // A ParamClassDb holding a new empty config file.
  ClassDb *CreateDb() const override;
  int32_t NoEntryError() const override { return LSNoEntry; }
  int32_t StructureError() const override { return LSStructure; }
};

// The installed database functions (the config tree's); never null.
extern ClassDbFunctions *GlobalClassDbFunctions;
