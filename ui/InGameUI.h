// The in-game user interface of a running mission: the heads-up display, the command
// cursor and the message log, created by the world when it takes its configuration.
// Stand-in: draws and steps nothing; only counts its start operation.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class InGameUI : public RefCount
{
public:
  InGameUI() = default;

  // Prepares the interface for a mission that has started.
  void Start() { _starts++; }
  // Number of starts since creation.
  int32_t GetStarts() const { return _starts; }

private:
  int32_t _starts = 0;
};
