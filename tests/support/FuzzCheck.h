// Fuzz helper: a check that ends the run (so the fuzzer records the input) when it fails.
#pragma once

#include <cstdlib>

inline void FuzzCheck(bool ok)
{
  if (!ok)
    std::abort();
}
