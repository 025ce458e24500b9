// The expression evaluator that config files compute expressions through: the Evaluator that
// a file keeps and the EvaluatorFunctions service that creates it. The base classes are a
// complete, neutral implementation (expressions evaluate to 0); the scripting language
// installs its own service at start-up.
#pragma once

#include "core/RefString.h"

#include <cstddef>

class GameDataNamespace;
class GameVarSpace;
class SerializeBinStream;

// One evaluator, kept by a config file. Every operation has a neutral default.
class Evaluator
{
public:
  Evaluator() = default;
  Evaluator(const Evaluator &) = delete;
  Evaluator &operator=(const Evaluator &) = delete;
  virtual ~Evaluator() = default;

  static void *operator new(size_t size);
  static void operator delete(void *mem);

  // Enters the evaluator's context (around parsing a file and reading an expression as
  // text); nothing by default.
  virtual void BeginContext() {}
  // Leaves the context; nothing by default.
  virtual void EndContext() {}
  // Reads the variable table of a binarized config (at the end of reading one); by default
  // reads the 32-bit count and ignores it. A damaged (or missing) table sets the stream's
  // error.
  virtual void LoadVariables(SerializeBinStream &f);
  // Writes the variable table of a binarized config; by default the 32-bit count 0.
  virtual void SaveVariables(SerializeBinStream &f);
  // Empties the variable space; nothing by default.
  virtual void ClearVariables() {}
  // The number of an expression, inside the context; 0 by default.
  virtual float EvaluateFloat(const char *text);
  // The number of an expression, without the context and without recording errors; 0 by
  // default.
  virtual float EvaluateFloatPlain(const char *text);
  // The text of an expression; by default a copy of the text ("" for none).
  virtual RefString EvaluateString(const char *text);
  // Runs statements; nothing by default.
  virtual void Execute(const char *text);
  // Sets a number variable (the names of config enumerations); nothing by default.
  virtual void SetVariable(const char *name, float value, bool readOnly, bool forceLocal);
};

// The factory of evaluators.
class EvaluatorFunctions
{
public:
  constexpr EvaluatorFunctions() = default;
  virtual ~EvaluatorFunctions() = default;

  // A new evaluator that the caller owns (and deletes). The default gives a base Evaluator
  // and ignores the arguments.
  virtual Evaluator *CreateEvaluator(GameVarSpace *parent, GameDataNamespace *space, bool serialize);
};

// The installed evaluator service; never null.
extern EvaluatorFunctions *GlobalEvaluatorFunctions;
// Installs an evaluator service (null restores the neutral one); returns the one installed
// before. Done while only the main thread runs, before the first config file is read.
EvaluatorFunctions *SetEvaluatorFunctions(EvaluatorFunctions *functions);
