#include "files/QFBank.h"

#include "files/QIFileServerFunctions.h"

bool QFBank::UsesHandle(const ReadHandleInfo *handle) const
{
  return _fileBuffer && _fileBuffer->GetHandle() == handle;
}

void QFBank::KeepHandleOpen()
{
  if (_fileBuffer && _fileBuffer->GetHandle())
    GFileServerFunctions->MakeHandlePermanent(_fileBuffer->GetHandle());
}
