#include "core/RefString.h"

#include "core/AppFrameFunctions.h"

#include <cstdlib>
#include <cstring>
#include <new>

RefStringData *RefStringData::New(size_t length)
{
  if (length >= size_t(INT32_MAX) - sizeof(RefStringData))
  {
    FatalErrorMessage("String too long (%zu characters)", length);
    std::abort(); // the fatal channel may return (tests)
  }
  void *mem = MemAllocChecked(sizeof(RefStringData) + length + 1);
  RefStringData *block = new (mem) RefStringData(int32_t(length + 1));
  block->Data()[length] = 0;
  return block;
}

RefStringData *RefStringData::New(const char *text, size_t length)
{
  RefStringData *block = New(length);
  std::memcpy(block->Data(), text, length);
  return block;
}

int32_t RefStringData::Release() const
{
  int32_t count = DecRef();
  if (count == 0)
  {
    this->~RefStringData();
    GMemFunctions->Delete(const_cast<RefStringData *>(this));
  }
  return count;
}

RefString::RefString(const char *text)
{
  if (text && *text)
    _data = RefStringData::New(text, std::strlen(text));
}

RefString RefString::FromBlock(RefStringData *block)
{
  RefString string;
  string._data = block;
  return string;
}

RefString RefString::FromChars(const char *text, int32_t n)
{
  if (!text || n <= 0)
    return RefString();
  size_t length = strnlen(text, size_t(n));
  return length > 0 ? FromBlock(RefStringData::New(text, length)) : RefString();
}

bool operator==(const RefString &a, const RefString &b)
{
  return a._data == b._data || std::strcmp(a.Text(), b.Text()) == 0;
}

bool operator==(const RefString &a, const char *b) { return std::strcmp(a.Text(), b ? b : "") == 0; }

namespace
{

RefString Concatenate(const RefString &a, const char *b, size_t lengthB)
{
  size_t lengthA = size_t(a.GetLength());
  RefStringData *block = RefStringData::New(lengthA + lengthB);
  std::memcpy(block->Data(), a.Text(), lengthA);
  std::memcpy(block->Data() + lengthA, b, lengthB);
  return RefString::FromBlock(block);
}

} // namespace

RefString operator+(const RefString &a, const RefString &b)
{
  if (b.IsEmpty())
    return a;
  if (a.IsEmpty())
    return b;
  return Concatenate(a, b.Text(), size_t(b.GetLength()));
}

RefString operator+(const RefString &a, const char *b)
{
  if (!b || !*b)
    return a;
  if (a.IsEmpty())
    return RefString(b);
  return Concatenate(a, b, std::strlen(b));
}
