// The interrupt of one script time slice: a run stops at the first statement start after
// the slice's time limit has passed.
#pragma once

#include "core/TimeFunctions.h"
#include "script/vm/VMContext.h"

#include <cstdint>

class EvalTimeInterrupt : public IEvalInterrupt
{
public:
  // A slice of limit seconds that starts now.
  explicit EvalTimeInterrupt(float limit) : _limit(limit), _start(CurrentTimeMicroseconds()) {}

  // Whether the time since the start has reached the limit; a NaN limit never interrupts.
  bool IsInterrupted() override { return GetSecondsSince(_start) >= _limit; }

private:
  float _limit;   // seconds the slice may last
  int64_t _start; // CurrentTimeMicroseconds at the start of the slice
};
