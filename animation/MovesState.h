// A character's moves state: the move playing and the one fading out, the moves queued on
// the way to the wanted move, and the step that advances them through the transition graph.
#pragma once

#include "animation/AnimationRT.h"
#include "animation/MovesType.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class ISkinLevel;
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

  // Pose and motion. A slot takes part while its weight (the primary factor, or 1 minus it
  // for the secondary) is above 1e-6 and its move has a definition with an animation.
  // Adds the slots' animations, primary first, at their times and weights with the mask,
  // each through its slot's phase window and with the move's definition as context.
  void AddPose(const MovesTypeBase &type, AnimationRTWeights &weights, float maskFactor,
               const BlendAnimSelections *mask);
  // The same without mask or window, and a looped animation at time 0.
  void AddPointPose(const MovesTypeBase &type, AnimationRTWeights &weights) const;
  // Moves the slots' phase windows towards their times.
  void RequestPhases(const MovesTypeBase &type);
  // False while a slot's window waits for a phase that is not known yet.
  bool ArePhasesReady(const MovesTypeBase &type) const;
  // The velocity (metres per second along x and z) the moves carry the character at, and
  // the relative speed range: 0, 0, 0, 1000 without a primary animation; an interpolation
  // blends the velocities and narrows the range by the secondary move.
  void GetMoveVelocity(const MovesTypeBase &type, float &velocityX, float &velocityZ, float &speedMin,
                       float &speedMax) const;
  // Seconds the primary move still runs (0 without definition or speed).
  float GetRemainingTime(const MovesTypeBase &type) const;
  // Seconds the leading slot (primary above factor 0.5, else secondary) has run.
  float GetElapsedTime(const MovesTypeBase &type) const;
  // The primary time while nothing is queued, else 0.
  float GetIdleTime() const { return _queue.Size() == 0 ? _primaryMove._time : 0; }

  // Saves or loads the state under keys beginning with prefix; the archive's error code.
  int32_t Serialize(const char *prefix, const MovesTypeBase *type, ParamArchive &ar);

private:
  int32_t SerializeSlot(const char *prefix, const char *slotName, const MovesTypeBase *type, ParamArchive &ar,
                        MoveSlot &slot);
  static void SetSlot(MoveSlot &slot, const MoveRequest &request, bool primary);
  void ClearQueue();
};

// m becomes bone b's model-space matrix from the blend list with the moves type's skeleton,
// its rotation made orthonormal; a negative bone, or one outside the skeleton, leaves m.
void GetMovesBoneMatrix(const AnimationRTWeights &weights, const MovesTypeBase &type, Matrix4P &m, int32_t b);
// The position of vertex of level, skinned through the blended bone chains when it has
// bone references and the list is not empty; zero for a vertex outside the level.
Vector3P GetMovesAnimatedPoint(const AnimationRTWeights &weights, const MovesTypeBase &type, const ISkinLevel &level,
                               int32_t vertex);
// The level's matrices from the blend list, grown with identities to the palette's size.
void GetMovesLevelMatrices(BoneMatrices &matrices, const ISkinLevel &level, const AnimationRTWeights &weights);
