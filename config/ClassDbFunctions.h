// The functions of the class database that archives are stored in.
// Stand-in: only the result code of a missing entry; databases themselves do not exist yet.
#pragma once

#include "files/LSError.h"

#include <cstdint>

// The class-database service. The base answers neutral codes.
class ClassDbFunctions
{
public:
  constexpr ClassDbFunctions() = default;
  virtual ~ClassDbFunctions() = default;

  // The result code of an absent entry: 0 in the base.
  virtual int32_t NoEntryError() const { return 0; }
};

// The database over the config tree: a missing entry is LSNoEntry ("No entry", 10).
class ParamClassDbFunctions : public ClassDbFunctions
{
public:
  constexpr ParamClassDbFunctions() = default;
  int32_t NoEntryError() const override { return LSNoEntry; }
};

// The installed database functions (the config tree's); never null.
extern ClassDbFunctions *GlobalClassDbFunctions;
