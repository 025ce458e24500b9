// Test helper: config text parsed into a config from memory, its classes owned by a named
// owner (as an addon's config is), so suites can build the configs they need in the test.
#pragma once

#include "config/ParamClassOwner.h"
#include "config/ParamFile.h"
#include "files/QIPreprocessedStream.h"
#include "files/QIStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses text into file (emptied first); owner names the owner of its classes ("" for the
// core config). Answers the parser's result (0 on success).
inline int32_t ParseConfigText(ParamFile &file, const std::string &text, const char *owner = "")
{
  Ref<IParamClassSource> source = new ParamClassOwnerNoUnload(owner);
  QIPreprocessedStream in(new QIStrStream(text.data(), text.size()));
  return file.ParseStream(in, source.GetRef());
}

// A fuzz input of at most maxSize bytes parsed as config text into file; false when it is
// longer or does not parse.
inline bool ParseFuzzConfigText(ParamFile &file, const uint8_t *data, size_t size, size_t maxSize)
{
  if (size > maxSize)
    return false;
  return ParseConfigText(file, std::string(reinterpret_cast<const char *>(data), size)) == 0;
}
