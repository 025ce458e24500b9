// A character's moves state: the move playing and the one fading out, the moves queued on
// the way to the wanted move, and the step that advances them through the transition graph.
#pragma once

#include "animation/AnimationRT.h"
#include "animation/MovesType.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class ParamArchive;

// A request being played.
struct MoveSlot
{
  MoveId _id = -1;
  Ref<ActionContextBase> _context;
  float _time = 0;
  AnimationRTPhaseWindow _phaseWindow;
};

// What one step reports to its caller; the caller clears it first.
struct MoveAdvanceInfo
{
  float _moveX = 0;
  float _moveZ = 0;
  bool _stepSound = false;
  bool _stepFoot = false;
  RefString _stepSoundName;
  Ref<ActionContextBase> _finishedContext;
};

class MovesState
{
public:
  int32_t _defaultUpDegree = 0;
  int32_t _upDegreeChangeTime = 0;
  MoveSlot _primaryMove;
  MoveSlot _secondaryMove;
  float _primaryFactor = 1;
  MoveQueue _queue;
  MoveRequest _pendingMove;
  MoveRequest _externalMove;
  bool _externalMoveFinished = false;

  explicit MovesState(int32_t defaultUpDegree = 0);

  void InitMove(const MoveRequest &request);
  void SetPrimaryMove(const MovesTypeBase &type, const MoveRequest &request);
  void SetMoveNow(const MoveRequest &request);
  void SwitchMove(const MovesTypeBase &type, const MoveRequest &request);
  // Asks for a move; changed tells whether the queue changed.
  bool SetWantedMove(const MovesTypeBase &type, const MoveRequest &request, bool &changed);
  // Nothing on an empty queue.
  void SetLastQueuedContext(ActionContextBase *context);
  void CancelPrimaryContext();
  void CancelExternalContext();
  bool HasContextFunction(int32_t function) const;
  // One simulation step; true when anything advanced.
  bool Advance(const MovesTypeBase &type, float dt, float speedFactor, MoveAdvanceInfo &info, bool &ended);
  int32_t GetUpDegree(const MovesTypeBase &type) const;
  void MarkUpDegreeChange();
  RefString GetFinalMoveName(const MovesTypeBase &type) const;
  float BlendMoveProperty(const MovesTypeBase &type, float (MoveInfoBase::*property)() const,
                          float defaultValue) const;

  // Saves or loads the state under keys beginning with prefix; the archive's error code.
  int32_t Serialize(const char *prefix, const MovesTypeBase *type, ParamArchive &ar);

private:
  int32_t SerializeSlot(const char *prefix, const char *slotName, const MovesTypeBase *type, ParamArchive &ar,
                        MoveSlot &slot);
  static void SetSlot(MoveSlot &slot, const MoveRequest &request, bool primary);
  void ClearQueue();
};
