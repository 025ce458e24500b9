// Walks the bank files (names ending in ".pbo") of one folder, for the start-up that
// opens the banks of every mod folder's "addons" folder.
#pragma once

#include <dirent.h>

class BankFileIterator
{
public:
  BankFileIterator() = default;
  ~BankFileIterator() { Close(); }
  BankFileIterator(const BankFileIterator &) = delete;
  BankFileIterator &operator=(const BankFileIterator &) = delete;

  // Opens folder (program form; at most 2047 characters) and moves to its first bank
  // file; false when the folder cannot be opened or holds none.
  bool Open(const char *folder);
  // Moves to the next entry whose name is longer than 4 characters and ends with ".pbo"
  // (exactly: upper-case endings do not count); at the end closes the folder, false.
  bool Next();
  // The current entry's name; "" when there is none.
  const char *GetName() const { return _entry ? _entry->d_name : ""; }
  // Closes the folder when it is open.
  void Close();

private:
  DIR *_dir = nullptr;        // the open folder; null when closed
  dirent *_entry = nullptr;   // the current entry; null when none
};
