// CPreprocessorFunctions, the preprocessor as a service: files through FilePreprocessor, bank
// entries through BankPreprocessor, with the caller's macros and markers. A failed run is the
// fatal error "Preprocessor failed on file ..."; when that returns, the answer is false. A
// service built with failuresFatal false reports the failures as lines instead (a script
// file that does not preprocess fails alone, without ending the program).
#pragma once

#include "config/PreprocessorFunctions.h"

class FilePreprocessor;
class IPreprocessBank;

class CPreprocessorFunctions : public PreprocessorFunctions
{
public:
  constexpr explicit CPreprocessorFunctions(bool failuresFatal = true) : _failuresFatal(failuresFatal) {}

  // Preprocesses a file of the file view.
  bool Preprocess(QOStream &out, const char *path, const PreprocessParams &params) override;
  // Preprocesses an entry of one bank (its name inside the bank); the disk is never read.
  bool PreprocessBank(QOStream &out, QFBank *bank, const char *path, const PreprocessParams &params) override;
  // The same over any source of bank entries.
  bool PreprocessBank(QOStream &out, IPreprocessBank &source, const char *path, const PreprocessParams &params);

private:
  // Runs a front end with the options and reports a failure.
  bool Run(FilePreprocessor &preprocessor, QOStream &out, const char *path, const PreprocessParams &params) const;

  bool _failuresFatal; // failures end the program (else they are report lines)
};

// Installs CPreprocessorFunctions as the config tree's preprocessor (the application does it
// at start-up, before the first config is read).
void InstallPreprocessorFunctions();
