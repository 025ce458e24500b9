#include "core/ErrorInfoScope.h"

ErrorInfoScope *CurrentErrorInfoScope = nullptr;

ErrorInfoScope::ErrorInfoScope(bool handOver)
    : _handOver(handOver && CurrentErrorInfoScope != nullptr), _enclosing(CurrentErrorInfoScope)
{
  _records.InitHead();
  CurrentErrorInfoScope = this;
}

ErrorInfoScope::~ErrorInfoScope()
{
  CurrentErrorInfoScope = _enclosing;
  if (_handOver)
  {
    while (ErrorInfo *record = First())
    {
      record->Unlink();
      _enclosing->Add(record);
    }
    return;
  }
  while (!_records.IsEmptyList())
    delete static_cast<ErrorInfo *>(_records.Prev());
}

void ErrorInfoScope::Add(ErrorInfo *record)
{
  record->Unlink();
  record->InsertBefore(&_records);
}
