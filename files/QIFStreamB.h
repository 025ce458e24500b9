// The content stream: a file stream opened on a content path, which is read from the bank
// that owns the path or, when no bank does, from disk; or on a given bank entry or
// deferred file part.
#pragma once

#include "files/QIFStream.h"

#include <cstdint>

class QFBank;
class QFBankPointer;

class QIFStreamB : public QIFStream
{
public:
  QIFStreamB() = default;

  // Attaches OpenFilePart (name, offset, size); a missing file leaves the stream failed.
  void AutoOpen(const char *name, uint32_t offset = 0, uint32_t size = SizeToEnd);
  // Attaches the whole entry name of bank.
  void OpenFromBank(QFBank *bank, const char *name);
  // Attaches the part a deferred pointer names (none for a null pointer).
  void OpenFromPointer(QFBankPointer *pointer);
};
