// StringPreprocessor: the preprocessor over a text held in memory. The text is its own source
// name (so __FILE__ gives the whole text in quotes), and #include is not available.
#pragma once

#include "config/preproc/Preproc.h"

class QIStrStream;

class StringPreprocessor : public Preproc
{
public:
  // Process(out, text) preprocesses the text.
  StringPreprocessor() = default;
  ~StringPreprocessor();

protected:
  // Nothing is counted per line.
  void OnNewLine(QOStream *out) override;
  // The first call opens the text itself; a later one is an #include inside the text, which
  // is reported ("#include directive not supported here") and refused.
  QIStream *OpenInclude(const char *text) override;
  // Deletes the stream over the text.
  void CloseInclude(QIStream *stream) override;

private:
  QIStrStream *_stream = nullptr; // the stream over the text while it is open
};
