// Deferred references to a part of a content file: models keep them and open the part
// only when they need it, from its bank or from disk as the lookup decides then.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "files/IFileBuffer.h"

#include <cstdint>

class QFBankPointer : public RefCount
{
public:
  // The part as a file buffer (null when it cannot be had).
  virtual Ref<IFileBuffer> OpenBuffer() = 0;
  // The file's content path.
  virtual RefString GetName() const = 0;
  // A pointer to the part of this part from offset, length bytes (both clipped to it).
  virtual Ref<QFBankPointer> SubPointer(uint32_t offset, uint32_t length) = 0;
};

// A pointer to a part of any content file, by path.
class QFBankPointerToAny : public QFBankPointer
{
public:
  QFBankPointerToAny(const RefString &name, uint32_t offset, uint32_t size)
      : _name(name), _offset(offset), _size(size)
  {
  }

  // OpenFilePart of the path, offset and size.
  Ref<IFileBuffer> OpenBuffer() override;
  RefString GetName() const override { return _name; }
  Ref<QFBankPointer> SubPointer(uint32_t offset, uint32_t length) override;

  uint32_t GetOffset() const { return _offset; }
  uint32_t GetSize() const { return _size; }

private:
  RefString _name;  // full content path, bank prefix included
  uint32_t _offset; // start of the part in the file
  uint32_t _size;   // length of the part; 0xFFFFFFFE for everything to the end
};

// A new pointer to the part of path from offset, size bytes; nothing is opened yet.
Ref<QFBankPointer> GetFilePointer(const char *path, uint32_t offset, uint32_t size);
