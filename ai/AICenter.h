// AICenter, the AI of one side: its groups and their planning.
// Stand-in: it knows only its side and counts its planning steps; no groups or missions yet.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class AICenter : public RefCount
{
public:
  // A center of side (0 East, 1 West, 2 Guerrila, 3 Civilian, 7 Logic).
  explicit AICenter(int32_t side) : _side(side) {}

  // The side of the center.
  int32_t GetSide() const { return _side; }
  // One planning step of the center; counts the steps.
  virtual void PlanningStep() { _planningSteps++; }
  // The number of planning steps run.
  int32_t GetPlanningSteps() const { return _planningSteps; }

private:
  int32_t _side;              // the side
  int32_t _planningSteps = 0; // planning steps run
};

// Runs the planning step of one center (one call per center and frame).
inline void AICenterPlanningStep(AICenter &center)
{
  center.PlanningStep();
}
