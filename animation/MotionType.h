// The shared, read-only part of a moves type: action and move names, the directed graph of
// allowed transitions between moves (with a cost and a kind per edge), the skeleton of the
// moves class, and the action maps and blend animations made from it on demand.
#pragma once

#include "animation/ActionMap.h"
#include "animation/MoveRequest.h"
#include "animation/Skeleton.h"
#include "config/ParamEntryHandle.h"
#include "config/archive/DynEnum.h"
#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

// How a transition starts the next move.
enum TransitionKind : uint8_t
{
  TransitionNone = 0,         // no edge
  TransitionSimple = 1,       // the next move starts when the current one has ended
  TransitionInterpolated = 2, // the next move starts at once, cross-faded
};

// One edge of the graph, kept in the list of its source move.
struct MoveTransition
{
  using RelocatableTag = void;
  int16_t _to = -1;   // target MoveId
  int16_t _cost = -1; // thousandths of the configured cost
  TransitionKind _kind = TransitionNone;
};

// Targets are 16 bits: the most moves a motion type holds.
inline constexpr int32_t MaxMotionMoves = 32767;

class MotionType
{
protected:
  DynEnum _actionNames;                              // lower case, "ManActions" order; stays open
  DynEnum _moveNames;                                // lower case, "States" order; closed after loading
  RefArray<ActionMap> _actionMaps;                   // made so far; never shrinks
  AutoArray<LLink<BlendAnimType>> _blendAnims;       // weak: a blend animation lives with its users
  AutoArray<AutoArray<MoveTransition>> _transitions; // per source move
  Ref<Skeleton> _skeleton;
  Ref<ActionMap> _noActions;    // "NoActions" of "Actions"
  ParamEntryHandle _movesClass; // the moves class, kept loaded
  int32_t _moveCount = 0;

public:
  MotionType() = default;
  MotionType(const MotionType &) = delete;
  MotionType &operator=(const MotionType &) = delete;
  virtual ~MotionType();

  // The move of that name (first 255 characters, any case); -1 when absent.
  MoveId GetMoveId(const char *name) const;
  // The lower-case name of a move; "<none>" for -1.
  RefString GetMoveName(MoveId id) const;
  int32_t NMoves() const { return _moveCount; }

  // The edge from -> to, or the shared record of no edge.
  const MoveTransition &FindTransition(MoveId from, MoveId to) const;
  // Adds the edge or overwrites its kind and cost (cost in config units).
  void SetTransition(MoveId from, MoveId to, TransitionKind kind, float cost);
  // Removes the edge when there is one; the others keep their order.
  void RemoveTransition(MoveId from, MoveId to);
  // The edge's stored cost; the largest int32 for a negative cost or no edge.
  int32_t GetTransitionCost(MoveId from, MoveId to) const;
  // The edges leaving a move.
  const AutoArray<MoveTransition> &GetTransitions(MoveId from) const { return _transitions[from]; }

  // Builds skeleton, move names and transitions from the moves class (the handle keeps
  // its class loaded while the motion type lives).
  void LoadGraph(const ParamEntryHandle &movesClass);
  // Reads the action names from the entries of the moves class's "ManActions".
  void LoadActionNames(const ParamEntry &movesClass);
  // Empties names and transitions and lets the moves class go.
  void Clear();

  int32_t NActions() const { return _actionNames.GetRowCount() - (_actionNames.IsClosed() ? 1 : 0); }
  const InternedString &GetActionName(int32_t action) const { return _actionNames.GetName(action); }
  Skeleton *GetSkeleton() const { return _skeleton.GetRef(); }
  const ParamEntry *GetMovesClass() const { return _movesClass.GetEntry(); }

  // The action map of that class, made when absent.
  ActionMap *GetActionMap(const ParamEntryHandle &cls);
  // Makes the map of that class the map of no actions.
  void SetNoActionsMap(const ParamEntryHandle &cls);
  ActionMap *GetNoActionsMap() const { return _noActions.GetRef(); }
  // The live blend animation of that class, made when absent.
  Ref<BlendAnimType> GetBlendAnim(const ParamEntryHandle &cls);

  // The entry of an action (by name, any case) in a map; the empty entry with a report for
  // an unknown non-empty name.
  ActionMapEntry GetAction(const ActionMap *map, const char *action) const;
  // The entry of an action index in the first map of that up degree; empty when none.
  ActionMapEntry FindActionByUpDegree(int32_t upDegree, int32_t action) const;

  // The path from start to the target request into queue: the moves after start, only the
  // target with its context. The first path found, not always the cheapest. False, with an
  // empty queue, when there is none.
  bool FindPath(MoveQueue &queue, MoveId start, const MoveRequest &target) const;

  // The move an action-map entry written as an array names; -1 here.
  virtual MoveId ResolveActionMove(bool secondaryLayer, const char *name) const;

private:
  void LoadTransitionList(const ParamEntry &holder, const char *listName, TransitionKind kind,
                          const char *message);
  void LoadStateArrays(const ParamEntry &state, MoveId id);
  void LoadConnectAs(const ParamEntry &states);
  void LoadDisabled(const ParamEntry &holder);
};
