// AICenter, the AI of one side: its groups and their planning, and its side and command
// radio channels; as a networked object, the network creates it with its groups.
// Stand-in: it knows its side, AI mode and groups and counts its steps; no missions,
// statistics or exposure maps yet; the units built from a template are plain persons.
#pragma once

#include "ai/AIGroup.h"
#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/RefCount.h"
#include "sound/RadioChannel.h"

#include <cstdint>

class ArcadeTemplate;
class VehicleInitMessage;

class AICenter : public NetworkObject
{
public:
  // A center of side (0 East, 1 West, 2 Guerrila, 3 Civilian, 7 Logic).
  explicit AICenter(int32_t side, int32_t aiMode = 1) : _side(side), _aiMode(aiMode) {}

  // The network identity; (0, 0) until the network manager gives the center one.
  NetworkId GetNetworkId() const override { return _networkId; }
  void SetNetworkId(const NetworkId &id) override { _networkId = id; }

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
  // Builds the center's groups and units from the template's groups of its side, adding
  // the units to the world's vehicles and an init message for every unit with an init
  // statement; logs "Structure invalid after init" when the result fails the check.
  void InitFromTemplate(const ArcadeTemplate &mission, AutoArray<VehicleInitMessage> &inits);
  // Whether every group belongs to this center and every unit to its group.
  bool AssertValid() const;
  // One start step of the mission (stand-in: counted).
  virtual void StartStep(bool initialized) { (void)initialized; _startSteps++; }
  int32_t GetStartSteps() const { return _startSteps; }

private:
  NetworkId _networkId;       // the network identity, (0, 0) for none
  int32_t _side;              // the side
  int32_t _aiMode;            // the AI mode
  bool _networkGame = false;  // the game is a network game
  int32_t _periodicUpdates = 0; // timed-update calls
  RefArray<AIGroup> _groups;  // the groups
  int32_t _planningSteps = 0; // planning steps run
  RadioChannel _sideChannel;    // heard by the side
  RadioChannel _commandChannel; // heard by the group leaders
  int32_t _startSteps = 0;      // start steps run
};

// Runs the planning step of one center (one call per center and frame).
inline void AICenterPlanningStep(AICenter &center)
{
  center.PlanningStep();
}
