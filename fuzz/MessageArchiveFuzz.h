// The frame of the fuzz targets that read saved messages: a silent application frame, the
// message types installed once, and the input (at most 64 KiB) read as an archive,
// binarized when it starts with the binarized magic, else as config text.
#pragma once

#include "app/MessageTypeOwners.h"
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads the input as an archive and, when it loads, runs body(load); always 0.
template <class Body> int RunMessageArchiveFuzz(const uint8_t *data, size_t size, Body body)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  static bool installed = [] {
    InstallMessageTypeOwners();
    return true;
  }();
  (void)installed;
  if (size > (1 << 16))
    size = 1 << 16;
  bool binary = size >= 4 && std::memcmp(data, "\0raP", 4) == 0;
  ParamArchiveLoad load;
  QIStrStream in(data, size);
  if (load.LoadStream(in, binary, false))
    body(load);
  SetAppFrameFunctions(previous);
  return 0;
}
