// The stream over the text that the config preprocessor produced: it hands out the text
// line by line, without copying, so it knows the line that the bytes being read belong to,
// and carries the source file name that error messages quote.
#pragma once

#include "files/QIStream.h"

// Reads forward only; a seek elsewhere reads nothing.
class QIPreprocessedStream : public QIStream
{
  QIStrStream *_inner = nullptr; // the preprocessor's output, owned
  Ref<QIStreamBuffer> _innerBuffer;
  int64_t _innerStart = 0;
  uint32_t _innerSize = 0;
  RefString _file;         // the current file name, empty until the loader sets it
  int32_t _line = 1;       // the line of the bytes being read
  bool _lineEnded = false; // the last buffer handed out ended with a line feed

public:
  // Takes over inner (destroyed with this stream) and its current buffer; line 1.
  explicit QIPreprocessedStream(QIStrStream *inner);
  ~QIPreprocessedStream() override;

  // The inner text from position on, cut just after the next line feed.
  PosQIStreamBuffer ReadBuffer(PosQIStreamBuffer &current, int64_t position) override;
  // Passed on to the inner stream (true without one).
  bool PreRead(RequestableObject *owner, RequestContext *context, int32_t priority, int64_t start,
               int64_t size) override;
  // The inner stream's size (0 without one).
  int64_t GetDataSize() const override;
  // Works, but logs "Not tested".
  QIStream *Clone() const override;
  // The file name and line.
  void GetRequestState(RefString &file, int32_t &line) const override;
  // Sets the file name and line.
  void DescribeSource(const RefString &file, int32_t line) override;
};
