#include "config/preproc/CPreprocessorFunctions.h"

#include "config/preproc/BankPreprocessor.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"

namespace
{

constinit NoDestroy<CPreprocessorFunctions> ProgramPreprocessorFunctions;

} // namespace

bool CPreprocessorFunctions::Run(FilePreprocessor &preprocessor, QOStream &out, const char *path,
                                 const PreprocessParams &params) const
{
  preprocessor.SetFailuresFatal(_failuresFatal);
  preprocessor.SetLineMarkers(params._lineMarkers);
  for (const PreprocessDefine *define = params._defines; define && define->_name; define++)
    preprocessor.Define(define->_name, define->_value ? define->_value : "");
  if (preprocessor.Process(&out, path))
    return true;
  RefString source;
  int32_t line = 0;
  void (*report)(const char *, ...) = _failuresFatal ? FatalErrorMessage : ReportLine;
  if (preprocessor.GetFailurePosition(source, line))
    report("Preprocessor failed on file %s - error %d (source %s, line %d).", path ? path : "",
           int(preprocessor.GetError()), source.Text(), int(line));
  else
    report("Preprocessor failed on file %s - error %d.", path ? path : "", int(preprocessor.GetError()));
  return false;
}

bool CPreprocessorFunctions::Preprocess(QOStream &out, const char *path, const PreprocessParams &params)
{
  FilePreprocessor preprocessor;
  return Run(preprocessor, out, path, params);
}

bool CPreprocessorFunctions::PreprocessBank(QOStream &out, QFBank *bank, const char *path, const PreprocessParams &params)
{
  QFBankEntries entries(bank);
  return PreprocessBank(out, entries, path, params);
}

bool CPreprocessorFunctions::PreprocessBank(QOStream &out, IPreprocessBank &source, const char *path,
                                            const PreprocessParams &params)
{
  BankPreprocessor preprocessor(&source);
  return Run(preprocessor, out, path, params);
}

void InstallPreprocessorFunctions() { SetPreprocessorFunctions(&ProgramPreprocessorFunctions._value); }
