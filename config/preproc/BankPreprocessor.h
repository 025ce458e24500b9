// BankPreprocessor: the file preprocessor over one bank only; every source, the top-level
// file and every include, is taken from that bank and the disk is never consulted.
#pragma once

#include "config/preproc/FilePreprocessor.h"

class QFBank;
class QIStream;

// What a BankPreprocessor needs of its bank: whether it is open and holds an entry of a path,
// and a stream over a whole entry.
class IPreprocessBank
{
public:
  virtual ~IPreprocessBank() = default;
  // Whether the bank is open and holds an entry of path.
  virtual bool HasEntry(const char *path) = 0;
  // A stream over the whole entry of path; the caller deletes it.
  virtual QIStream *OpenEntry(const char *path) = 0;
};

// The entries of an open bank file.
class QFBankEntries : public IPreprocessBank
{
public:
  explicit QFBankEntries(QFBank *bank) : _bank(bank) {}
  // Whether the bank's table loads and holds the entry.
  bool HasEntry(const char *path) override;
  // A content stream over the whole entry.
  QIStream *OpenEntry(const char *path) override;

private:
  QFBank *_bank; // may be null (no entries)
};

class BankPreprocessor : public FilePreprocessor
{
public:
  // Reads the entries of bank (which must outlive the preprocessor).
  explicit BankPreprocessor(IPreprocessBank *bank, bool lineMarkers = false)
      : FilePreprocessor(lineMarkers), _bank(bank)
  {
  }

protected:
  // The bank's membership test.
  bool SourceExists(const char *path) override;
  // A stream over the bank's entry.
  QIStream *OpenSource(const char *path) override;

private:
  IPreprocessBank *_bank; // the bank every source comes from
};
