// A bank file (.pbo) as the file server sees it: the file buffer it reads through. Only
// what the file server asks of a bank is here; the bank reader fills in the rest.
#pragma once

#include "files/IFileBuffer.h"

class QFBank : public RefCount
{
protected:
  Ref<IFileBuffer> _fileBuffer; // the bank file, null until it is opened

public:
  QFBank() = default;
  explicit QFBank(IFileBuffer *fileBuffer) : _fileBuffer(fileBuffer) {}

  // Whether the bank's file buffer exists and reads through handle.
  bool UsesHandle(const ReadHandleInfo *handle) const;
  // Marks the read handle of the bank file permanent, so the file server keeps it and its
  // pages when it cleans up handles nobody uses.
  void KeepHandleOpen();
};
