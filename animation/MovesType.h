// A moves type: the motion graph of a moves class with one move definition per move,
// loaded once its animation files are ready; and the bank of plain moves types.
#pragma once

#include "animation/MoveInfo.h"
#include "animation/MotionType.h"
#include "core/AutoArray.h"
#include "core/Links.h"
#include "core/RefString.h"

#include <cstdint>

// Requests a move's animation file; true when its data is ready.
using MovePreloadFunction = bool (*)(const ParamEntry &move);

// Reads "file" and "preload" of a move class and asks the file server for the animation;
// true for an empty file name (nothing to wait for).
bool PreloadMoveFile(const ParamEntry &move);

class MovesTypeBase : public RemoveLinks, public MotionType
{
protected:
  RefString _name;
  RefArray<MoveInfoBase> _moves;

public:
  // How long Load waits for animation files before it goes on without them.
  static constexpr int32_t LoadTimeoutMs = 60000;

  MovesTypeBase() = default;
  ~MovesTypeBase() override;

  // Loads the graph, names and move definitions from the moves class of that name.
  virtual void Load(const RefString &name);
  virtual MovePreloadFunction GetPreloadCallback() const { return &PreloadMoveFile; }
  virtual Ref<MoveInfoBase> NewMoveInfo(const ParamEntryHandle &move);

  const RefString &GetName() const { return _name; }
  // The definition of a move, null for an id outside the type.
  MoveInfoBase *GetMoveInfo(MoveId id) const
  {
    return id >= 0 && id < _moves.Size() ? _moves[id].GetRef() : nullptr;
  }

  // The move a move counts as: its "equivalentTo", else itself; -1 for none or a move
  // without definition.
  MoveId GetEquivalentMove(MoveId id) const
  {
    const MoveInfoBase *info = GetMoveInfo(id);
    if (!info)
      return -1;
    return info->_equivalentTo >= 0 ? info->_equivalentTo : id;
  }

private:
  // The class of a move: its entry in "StatesExt" over the one in "States".
  ParamEntryHandle MoveClass(const ParamEntryHandle &states, const ParamEntryHandle &statesExt, MoveId id) const;
  void KeepAlive() const;
  void CreateMove(MoveId id, const ParamEntryHandle &move);
};

// Plain moves types by moves class name (any case), held weakly.
class MovesTypeBank
{
  AutoArray<Ref<BankLinkSlot>> _links;

public:
  // The live moves type of that class, else a new one loaded from it.
  Ref<MovesTypeBase> New(const char *name);
  MovesTypeBase *Find(const char *name) const;
  void Clear();
  int32_t Size() const { return _links.Size(); }
};

MovesTypeBank &GMovesTypeBank();
