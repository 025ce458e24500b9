#include "files/MemoryTextReader.h"

#include "files/TextLines.h"

bool MemoryTextReader::ReadLine(char *buffer, int32_t size)
{
  return ReadTextLine(*this, buffer, size);
}

bool MemoryTextReader::SkipLine()
{
  return SkipTextLine(*this);
}
