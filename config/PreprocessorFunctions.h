// The text preprocessor that config files pass through before they are parsed. The base
// class is neutral (a file is copied as it is stored); the program installs the C-style
// preprocessor over it at start-up.
#pragma once

class QFBank;
class QOStream;

// One macro defined before a run: its name and body (null for an empty body).
struct PreprocessorDefine
{
  const char *_name;
  const char *_value;
};

// What a run is given besides the file: the macros to define first (a list ended by an
// element whose name is null, or none) and a flag the preprocessor keeps for the run (the
// config loaders pass true).
struct PreprocessorDefines
{
  const PreprocessorDefine *_defines = nullptr;
  bool _flag = true;
};

// The preprocessor service.
class PreprocessorFunctions
{
public:
  constexpr PreprocessorFunctions() = default;
  virtual ~PreprocessorFunctions() = default;

  // Writes the processed text of the file name to out; true when out received it. The
  // default copies the file's bytes unchanged, in blocks of 4096, and answers false for a
  // file that does not exist (out untouched).
  virtual bool Preprocess(QOStream &out, const char *name, const PreprocessorDefines &defines);
  // The same for the entry name of one bank.
  // Stand-in: banks cannot be asked for their entries yet, so the default answers false.
  virtual bool PreprocessBank(QOStream &out, QFBank &bank, const char *name, const PreprocessorDefines &defines);
};

// The installed preprocessor; never null.
extern PreprocessorFunctions *GlobalPreprocessorFunctions;
// Installs a preprocessor (null restores the neutral one); returns the one installed before.
// Done while only the main thread runs, before the first config file is read.
PreprocessorFunctions *SetPreprocessorFunctions(PreprocessorFunctions *functions);
