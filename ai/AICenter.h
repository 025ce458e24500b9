// AICenter, the AI of one side: its groups and their planning.
// Stand-in: it knows its side, AI mode, groups and radio channels and counts its steps; no
// missions or exposure maps yet.
#pragma once

#include "ai/AIGroup.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "sound/RadioChannel.h"

#include <cstdint>

class AICenter : public RefCount
{
public:
  // A center of side (0 East, 1 West, 2 Guerrila, 3 Civilian, 7 Logic).
  explicit AICenter(int32_t side, int32_t aiMode = 1) : _side(side), _aiMode(aiMode) {}

  // The side of the center.
  int32_t GetSide() const { return _side; }
  // The AI mode: 1 local, 2 intro, 3 network game.
  int32_t GetAIMode() const { return _aiMode; }
  // Tells the center whether the game is a network game.
  void SetNetworkGame(bool network) { _networkGame = network; }
  // Runs the center's timed updates when they are due; counts the calls.
  virtual void UpdatePeriodic() { _periodicUpdates++; }
  int32_t GetPeriodicUpdates() const { return _periodicUpdates; }
  // The groups in the center's order (empty slots possible).
  RefArray<AIGroup> &GetGroups() { return _groups; }
  // One planning step of the center; counts the steps.
  virtual void PlanningStep() { _planningSteps++; }
  // The number of planning steps run.
  int32_t GetPlanningSteps() const { return _planningSteps; }
  // The side's radio channel and the commanders' channel.
  RadioChannel &GetSideChannel() { return _sideChannel; }
  RadioChannel &GetCommandChannel() { return _commandChannel; }

private:
  int32_t _side;              // the side
  int32_t _aiMode;            // the AI mode
  bool _networkGame = false;  // the game is a network game
  int32_t _periodicUpdates = 0; // timed-update calls
  RefArray<AIGroup> _groups;  // the groups
  int32_t _planningSteps = 0; // planning steps run
  RadioChannel _sideChannel;    // heard by the side
  RadioChannel _commandChannel; // heard by the group leaders
};

// Runs the planning step of one center (one call per center and frame).
inline void AICenterPlanningStep(AICenter &center)
{
  center.PlanningStep();
}
