// FSM, a scripted state machine that the world steps with its scheduled scripts and owns
// until it finishes.
// Stand-in: no states or scripts yet; a machine finishes when its update says so.
#pragma once

class FSM
{
public:
  FSM() = default;
  virtual ~FSM() = default;
  FSM(const FSM &) = delete;
  FSM &operator=(const FSM &) = delete;

  // One update with context (may be null); true once the machine has finished (state -1).
  virtual bool Update(void *context) { return (void)context, true; }
};
