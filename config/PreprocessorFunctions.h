// The text preprocessor that config files, string tables and scripts are read through. The
// base class is neutral (a file is copied unchanged); the preprocessor installs its own
// service at start-up.
#pragma once

class QFBank;
class QOStream;

// A macro defined before a run: its name and body (a null body is empty).
struct PreprocessDefine
{
  const char *_name;
  const char *_value;
};

// The options of a preprocessing run.
struct PreprocessParams
{
  const PreprocessDefine *_defines = nullptr; // pairs ended by one whose name is null; may be null
  bool _lineMarkers = false;                  // write "#line" markers where sources begin and resume
};

// The preprocessor service.
class PreprocessorFunctions
{
public:
  constexpr PreprocessorFunctions() = default;
  virtual ~PreprocessorFunctions() = default;

  // Writes the processed text of the file path (banks first, then the disk) into out; false
  // when that failed. The default copies the file unchanged in blocks of 4096 bytes and is
  // false only when the file does not exist.
  virtual bool Preprocess(QOStream &out, const char *path, const PreprocessParams &params);
  // The same for an entry of one bank (its name inside the bank).
  virtual bool PreprocessBank(QOStream &out, QFBank *bank, const char *path, const PreprocessParams &params);
};

// The config tree's preprocessor; never null (the neutral one until one is installed).
extern PreprocessorFunctions *GlobalPreprocessorFunctions;
// Installs a preprocessor (null restores the neutral one); returns the one installed before.
PreprocessorFunctions *SetPreprocessorFunctions(PreprocessorFunctions *functions);
