// What the network fuzz targets share while one input runs: the silent application frame
// (restored afterwards) and the full message registry, built once; an input is cut at 64 KiB,
// above what one payload can hold.
#pragma once

#include "app/MessageTypeOwners.h"
#include "core/AppFrameFunctions.h"
#include "network/formats/MessageFormats.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>

class NetworkFuzzInput
{
public:
  explicit NetworkFuzzInput(size_t &size)
  {
    static SilentAppFrame frame;
    _previous = SetAppFrameFunctions(&frame);
    static bool built = [] {
      InstallMessageTypeOwners();
      return BuildMessageFormats();
    }();
    (void)built;
    if (size > (1 << 16))
      size = 1 << 16;
  }
  ~NetworkFuzzInput() { SetAppFrameFunctions(_previous); }
  NetworkFuzzInput(const NetworkFuzzInput &) = delete;
  NetworkFuzzInput &operator=(const NetworkFuzzInput &) = delete;

private:
  AppFrameFunctions *_previous;
};
