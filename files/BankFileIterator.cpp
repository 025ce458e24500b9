// BankFileIterator over readdir.
#include "files/BankFileIterator.h"

#include "core/UnixPath.h"

#include <cstring>

bool BankFileIterator::Open(const char *folder)
{
  Close();
  _dir = OpenDirUnix(folder); // converts the path (slashes, lower case)
  if (!_dir)
    return false;
  return Next();
}

bool BankFileIterator::Next()
{
  if (!_dir)
    return false;
  while ((_entry = readdir(_dir)) != nullptr)
  {
    size_t length = std::strlen(_entry->d_name);
    if (length > 4 && std::strcmp(_entry->d_name + length - 4, ".pbo") == 0)
      return true;
  }
  Close();
  return false;
}

void BankFileIterator::Close()
{
  if (_dir)
    closedir(_dir);
  _dir = nullptr;
  _entry = nullptr;
}
