// Test helper: an input stream over bytes held by the test that hands them out in pieces
// of a chosen size, so readers cross buffer boundaries as they do on file pages.
#pragma once

#include "files/QIStream.h"
#include "files/RequestableObject.h"

#include <algorithm>
#include <cstring>
#include <string>

class SlicedStream : public QIStream
{
public:
  SlicedStream(std::string data, uint32_t piece) : _data(std::move(data)), _piece(piece ? piece : 1) {}

  PosQIStreamBuffer ReadBuffer(PosQIStreamBuffer &current, int64_t position) override
  {
    current._buffer.Free();
    if (position >= int64_t(_data.size()))
      return PosQIStreamBuffer(nullptr, position, 0);
    int64_t start = position - position % _piece;
    uint32_t size = uint32_t(std::min<int64_t>(_piece, int64_t(_data.size()) - start));
    Ref<QIStreamBuffer> buffer = new QIStreamBuffer(size);
    std::memcpy(buffer->GetData(), _data.data() + start, size);
    return PosQIStreamBuffer(buffer.GetRef(), start, size);
  }
  bool PreRead(RequestableObject *, RequestContext *context, int32_t, int64_t, int64_t) override
  {
    delete context;
    return true;
  }
  int64_t GetDataSize() const override { return int64_t(_data.size()); }
  QIStream *Clone() const override { return nullptr; }

private:
  std::string _data;
  uint32_t _piece;
};
