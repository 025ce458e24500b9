#include "config/preproc/BankPreprocessor.h"

bool BankPreprocessor::SourceExists(const char *path) { return _bank && _bank->HasEntry(path); }

QIStream *BankPreprocessor::OpenSource(const char *path) { return _bank->OpenEntry(path); }
