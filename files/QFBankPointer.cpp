// QFBankPointerToAny over the content lookup.
#include "files/QFBankPointer.h"

#include "files/BankList.h"

Ref<IFileBuffer> QFBankPointerToAny::OpenBuffer() { return OpenFilePart(_name.Text(), _offset, _size); }

Ref<QFBankPointer> QFBankPointerToAny::SubPointer(uint32_t offset, uint32_t length)
{
  uint32_t start = offset < _size ? offset : _size;
  uint32_t left = _size - start;
  return new QFBankPointerToAny(_name, _offset + start, length < left ? length : left);
}

Ref<QFBankPointer> GetFilePointer(const char *path, uint32_t offset, uint32_t size)
{
  return new QFBankPointerToAny(RefString(path), offset, size);
}
