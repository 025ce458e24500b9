#include "animation/MovesState.h"

#include "core/AppFrameFunctions.h"
#include "config/archive/ParamArchive.h"
#include "core/DataStack.h"
#include "world/World.h"

#include <climits>
#include <cmath>
#include <string>

namespace MovesStateFile
{

constexpr int32_t NoCost = INT_MAX;
constexpr int32_t MaxExpandCost = 134217726;
constexpr float FullFactor = 0.999999f;
constexpr float InstantSpeed = 100000.0f;

// A binary min-heap of move ids over a cost table: a move rises only above a strictly
// dearer parent and sinks only below a strictly cheaper child.
struct PathHeap
{
  int32_t *_ids;
  int32_t _n;
  const int32_t *_cost;

  void Rise(int32_t i)
  {
    while (i > 0)
    {
      int32_t parent = (i - 1) / 2;
      if (_cost[_ids[i]] >= _cost[_ids[parent]])
        break;
      std::swap(_ids[i], _ids[parent]);
      i = parent;
    }
  }
  void Sink(int32_t i)
  {
    for (;;)
    {
      int32_t left = 2 * i + 1, right = left + 1;
      if (left >= _n)
        return;
      int32_t child = right < _n && _cost[_ids[right]] < _cost[_ids[left]] ? right : left;
      if (_cost[_ids[child]] >= _cost[_ids[i]])
        return;
      std::swap(_ids[i], _ids[child]);
      i = child;
    }
  }
  int32_t Pop()
  {
    int32_t top = _ids[0];
    _ids[0] = _ids[--_n];
    Sink(0);
    return top;
  }
};

// Advances a slot's time by speed x dt x factor; true when it reached the end.
bool AdvanceTime(float &time, float speed, float dt, float factor, bool looped, float &step)
{
  step = speed * dt * factor;
  float t = time + step;
  bool end = t >= 1;
  if (end)
  {
    if (looped)
    {
      t -= 1;
      if (t >= 1)
        t = 0.5f;
    }
    else
    {
      step -= t - 1;
      t = 1;
    }
  }
  time = t;
  return end;
}

bool IsLooped(const MoveInfoBase &info) { return info._animation && info._animation->_looped > 0; }

} // namespace MovesStateFile

bool MotionType::FindPath(MoveQueue &queue, MoveId start, const MoveRequest &target) const
{
  using namespace MovesStateFile;
  queue.Clear();
  if (start == target._id)
    return true;
  if (start < 0 || start >= _moveCount || target._id < 0 || target._id >= _moveCount)
    return false;
  if (FindTransition(start, target._id)._kind != TransitionNone)
  {
    queue.Add(target);
    return true;
  }

  AutoArray<int32_t, MemAllocLocal<int32_t, 1024>> cost, predecessor;
  cost.Resize(_moveCount);
  predecessor.Resize(_moveCount);
  for (int32_t i = 0; i < _moveCount; i++)
  {
    cost[i] = NoCost;
    predecessor[i] = -1;
  }
  cost[start] = 0;

  // The open set holds at most every move: sized by the move count.
  DataStackBuffer block(size_t(_moveCount) * sizeof(int32_t));
  PathHeap heap{static_cast<int32_t *>(block.Data()), 0, cost.begin()};
  for (MoveId id = 0; id < _moveCount; id++)
    if (_transitions[id].Size() > 0)
    {
      heap._ids[heap._n++] = id;
      heap.Rise(heap._n - 1);
    }

  while (cost[target._id] == NoCost && heap._n > 0)
  {
    int32_t move = heap.Pop();
    int32_t base = cost[move];
    if (base > MaxExpandCost)
      break;
    for (const MoveTransition &edge : _transitions[move])
    {
      if (edge._to < 0)
        continue;
      int32_t through = base + edge._cost;
      if (through < cost[edge._to])
      {
        cost[edge._to] = through;
        predecessor[edge._to] = move;
        for (int32_t i = 0; i < heap._n; i++)
          if (heap._ids[i] == edge._to)
          {
            heap.Rise(i);
            break;
          }
      }
    }
  }

  if (predecessor[target._id] < 0)
    return false;
  queue.Add(target);
  // Negative costs can make the walk cycle: it is bounded by the move count.
  MoveId at = predecessor[target._id];
  for (int32_t steps = 0; steps <= _moveCount; steps++)
  {
    if (at == start)
      return true;
    if (at < 0)
      break;
    queue.Insert(0, MoveRequest(at));
    at = predecessor[at];
  }
  queue.Clear();
  ReportLine("No path from %s to %s: the move graph loops", GetMoveName(start).Text(), GetMoveName(target._id).Text());
  return false;
}

MovesState::MovesState(int32_t defaultUpDegree)
    : _defaultUpDegree(defaultUpDegree), _upDegreeChangeTime(GGameClockMs - 5000)
{
}

void MovesState::SetSlot(MoveSlot &slot, const MoveRequest &request, bool primary)
{
  if (slot._id != request._id)
    slot._phaseWindow.Reset();
  slot._id = request._id;
  slot._context = request._context;
  if (primary && slot._context)
    slot._context->OnMoveStarted();
}

void MovesState::ClearQueue() { _queue.Clear(); }

void MovesState::InitMove(const MoveRequest &request)
{
  if (_primaryMove._id == -1)
    SetSlot(_primaryMove, request, true);
}

void MovesState::SetPrimaryMove(const MovesTypeBase &type, const MoveRequest &request)
{
  int32_t before = GetUpDegree(type);
  SetSlot(_primaryMove, request, true);
  if (GetUpDegree(type) != before)
    _upDegreeChangeTime = GGameClockMs;
}

void MovesState::SetMoveNow(const MoveRequest &request)
{
  SetSlot(_primaryMove, request, true);
  SetSlot(_secondaryMove, request, false);
  _primaryMove._time = 0;
  _secondaryMove._time = 0;
  ClearQueue();
  _primaryFactor = 1;
}

void MovesState::SwitchMove(const MovesTypeBase &type, const MoveRequest &request)
{
  ClearQueue();
  SetPrimaryMove(type, request);
  _primaryMove._time = 0;
  SetSlot(_secondaryMove, MoveRequest(_primaryMove._id, _primaryMove._context.GetRef()), false);
  _secondaryMove._time = 0;
  _primaryFactor = 1;
  _externalMove = MoveRequest();
}

bool MovesState::SetWantedMove(const MovesTypeBase &type, const MoveRequest &request, bool &changed)
{
  changed = false;
  if (request._id == _primaryMove._id)
  {
    if (request._context)
      SetSlot(_primaryMove, request, true);
    if (_queue.Size() == 0)
      return true;
    ClearQueue();
    changed = true;
    return true;
  }
  if (const MoveInfoBase *info = type.GetMoveInfo(_primaryMove._id))
    if (info->_terminal)
      return false;
  if (request._id == _secondaryMove._id && _primaryFactor < 1 && !_primaryMove._context &&
      request._id >= 0 && _primaryMove._id >= 0 &&
      type.FindTransition(request._id, _primaryMove._id)._kind == TransitionInterpolated)
  {
    std::swap(_primaryMove._id, _secondaryMove._id);
    std::swap(_primaryMove._context, _secondaryMove._context);
    std::swap(_primaryMove._time, _secondaryMove._time);
    std::swap(_primaryMove._phaseWindow, _secondaryMove._phaseWindow);
    if (request._context)
      SetSlot(_primaryMove, request, true);
    _primaryFactor = 1 - _primaryFactor;
    ClearQueue();
    changed = true;
    return true;
  }
  if (_queue.Size() > 0 && _queue[_queue.Size() - 1]._id == request._id)
    return true;
  if (_primaryMove._id == -1)
    return false;
  bool found = type.FindPath(_queue, _primaryMove._id, request);
  if (found)
    changed = true;
  return found;
}

void MovesState::SetLastQueuedContext(ActionContextBase *context)
{
  if (_queue.Size() > 0)
    _queue[_queue.Size() - 1]._context = context;
}

void MovesState::CancelPrimaryContext()
{
  if (!_primaryMove._context)
    return;
  if (_secondaryMove._context == _primaryMove._context)
    _secondaryMove._context = nullptr;
  Ref<ActionContextBase> context = _primaryMove._context;
  context->OnCancel();
  _primaryMove._context = nullptr;
}

void MovesState::CancelExternalContext()
{
  if (!_externalMove._context)
    return;
  _externalMove._context->OnCancel();
  _externalMove._context = nullptr;
}

bool MovesState::HasContextFunction(int32_t function) const
{
  return (_primaryMove._context && _primaryMove._context->_function == function) ||
         (_externalMove._context && _externalMove._context->_function == function);
}

int32_t MovesState::GetUpDegree(const MovesTypeBase &type) const
{
  const MoveInfoBase *info = type.GetMoveInfo(_primaryMove._id);
  return info && info->_actions ? info->_actions->GetUpDegree() : _defaultUpDegree;
}

void MovesState::MarkUpDegreeChange() { _upDegreeChangeTime = GGameClockMs; }

RefString MovesState::GetFinalMoveName(const MovesTypeBase &type) const
{
  MoveId id = _queue.Size() > 0 ? _queue[_queue.Size() - 1]._id : _primaryMove._id;
  return id < 0 ? RefString() : type.GetMoveName(id);
}

float MovesState::BlendMoveProperty(const MovesTypeBase &type, float (MoveInfoBase::*property)() const,
                                    float defaultValue) const
{
  const MoveInfoBase *primary = type.GetMoveInfo(_primaryMove._id);
  float p = primary ? (primary->*property)() : defaultValue;
  if (_primaryFactor >= MovesStateFile::FullFactor)
    return p;
  const MoveInfoBase *secondary = type.GetMoveInfo(_secondaryMove._id);
  float s = secondary ? (secondary->*property)() : defaultValue;
  return p * _primaryFactor + (1 - _primaryFactor) * s;
}

bool MovesState::Advance(const MovesTypeBase &type, float dt, float speedFactor, MoveAdvanceInfo &info, bool &ended)
{
  using namespace MovesStateFile;
  bool advanced = false, done = false;

  if (const MoveInfoBase *move = type.GetMoveInfo(_primaryMove._id))
  {
    if (move->_speed > InstantSpeed)
    {
      _primaryMove._time = 0;
      done = true;
    }
    else
    {
      float old = _primaryMove._time, step = 0;
      if (AdvanceTime(_primaryMove._time, move->_speed, dt, speedFactor, IsLooped(*move), step))
      {
        ended = true;
        done = true;
      }
      if (move->_animation)
      {
        info._moveX -= _primaryFactor * step * move->_animation->_step.x;
        info._moveZ -= _primaryFactor * step * move->_animation->_step.z;
      }
      if (move->_soundEnabled)
      {
        for (int32_t i = 0; i < move->_soundEdge.Size(); i++)
        {
          float e = move->_soundEdge[i];
          if (old < e && e <= old + step)
          {
            info._stepSound = true;
            info._stepSoundName = move->_soundOverride;
            info._stepFoot = (i % 2) == 0;
            break;
          }
        }
      }
      advanced = true;
    }
  }

  if (_primaryFactor < FullFactor)
  {
    if (const MoveInfoBase *move = type.GetMoveInfo(_secondaryMove._id))
    {
      if (move->_speed > InstantSpeed)
        _secondaryMove._time = 0;
      else
      {
        float step = 0;
        AdvanceTime(_secondaryMove._time, move->_speed, dt, speedFactor, IsLooped(*move), step);
        if (move->_animation)
        {
          info._moveX -= (1 - _primaryFactor) * step * move->_animation->_step.x;
          info._moveZ -= (1 - _primaryFactor) * step * move->_animation->_step.z;
        }
        advanced = true;
      }
    }
  }

  if (_primaryFactor < FullFactor)
  {
    float speed = BlendMoveProperty(type, &MoveInfoBase::GetInterpolationSpeed, 6.0f);
    _primaryFactor = std::fmin(1.0f, _primaryFactor + dt * speed);
    return true;
  }
  _primaryFactor = 1;

  MoveId equivalent = type.GetEquivalentMove(_primaryMove._id);
  if (equivalent == type.GetEquivalentMove(_pendingMove._id))
    _pendingMove = MoveRequest();
  if (done)
  {
    if (equivalent == type.GetEquivalentMove(_externalMove._id))
      _externalMoveFinished = true;
    if (_primaryMove._context)
    {
      info._finishedContext = _primaryMove._context;
      _primaryMove._context = nullptr;
    }
  }
  if (_externalMoveFinished)
    _externalMove = MoveRequest();

  const MoveInfoBase *primary = type.GetMoveInfo(_primaryMove._id);
  if (_queue.Size() == 0 || !primary || primary->_terminal)
    return advanced;

  MoveRequest &head = _queue[0];
  if (head._id == _primaryMove._id)
  {
    _primaryMove._context = head._context;
    if (_primaryMove._context)
      _primaryMove._context->OnMoveStarted();
    _queue.Delete(0);
    return advanced;
  }
  switch (type.FindTransition(_primaryMove._id, head._id)._kind)
  {
  case TransitionSimple:
    if (done)
    {
      SetPrimaryMove(type, head);
      _primaryMove._time = 0;
      _primaryFactor = 1;
      _queue.Delete(0);
    }
    break;
  case TransitionInterpolated:
  {
    float old = _primaryMove._time;
    SetSlot(_secondaryMove, MoveRequest(_primaryMove._id, _primaryMove._context.GetRef()), false);
    _secondaryMove._time = old;
    SetPrimaryMove(type, head);
    const MoveInfoBase *next = type.GetMoveInfo(_primaryMove._id);
    const MoveInfoBase *left = type.GetMoveInfo(_secondaryMove._id);
    int32_t restart = next ? next->_interpolationRestart : -1;
    if (restart == 1)
      _primaryMove._time = 0;
    else if (restart == 2)
      _primaryMove._time = 1 - old;
    else if (restart == 0)
    {
      // The walk cycle carries over; a move without cycles starts at its beginning.
      float cycles = next->_walkcycles;
      float leftCycles = left ? left->_walkcycles : 0;
      _primaryMove._time = cycles > 0 ? std::fmod(old * leftCycles, 1.0f) / cycles : 0.0f;
    }
    _primaryFactor = 0;
    _queue.Delete(0);
    break;
  }
  default:
    SetPrimaryMove(type, head);
    _primaryMove._time = 0;
    _primaryFactor = 1;
    advanced = true;
    _queue.Delete(0);
    break;
  }
  return advanced;
}

int32_t MovesState::SerializeSlot(const char *prefix, const char *slotName, const MovesTypeBase *type,
                                  ParamArchive &ar, MoveSlot &slot)
{
  std::string key = std::string(prefix) + slotName;
  RefString name;
  if (ar.IsSaving() && slot._id >= 0 && type)
    name = type->GetMoveName(slot._id);
  if (int32_t r = ar.SerializeStringDefCStr((key + "id").c_str(), name, 1, ""))
    return r;
  if (ar.IsLoading() && ar.GetPass() == 1)
  {
    MoveId id = name.GetLength() > 0 && type ? type->GetMoveId(name.Text()) : -1;
    if (id != slot._id)
      slot._phaseWindow.Reset();
    slot._id = id;
  }

  // Each slot keeps its context under its own subclass; saves that hold only the shared
  // "context" subclass still load from it.
  if (ar.GetArVersion() >= 1)
  {
    std::string own = key + "context";
    if (ar.IsSaving() || ar.GetPass() != 1)
    {
      if (slot._context)
      {
        ParamArchive sub;
        if (!ar.OpenSubclass(own.c_str(), sub) && !(ar.IsLoading() && ar.OpenSubclass("context", sub)))
        {
          ar.SetErrorContext(own.c_str());
          return ParamArchive::StructureError();
        }
        int32_t r = slot._context->Serialize(sub);
        ar.CloseSubclass(sub);
        if (r)
          return r;
      }
    }
    else
    {
      ParamArchive sub;
      if (ar.OpenSubclass(own.c_str(), sub) || ar.OpenSubclass("context", sub))
      {
        slot._context = ActionContextBase::CreateFromArchive(sub);
        int32_t r = slot._context ? slot._context->Serialize(sub) : 0;
        ar.CloseSubclass(sub);
        if (r)
        {
          slot._context = nullptr;
          return r;
        }
      }
      else
        slot._context = nullptr;
    }
  }
  int32_t r = ar.SerializeFloatDef((key + "Time").c_str(), slot._time, 1, 0);
  // A damaged save must not leave a phase the step cannot advance from.
  if (!std::isfinite(slot._time))
    slot._time = 0;
  return r;
}

int32_t MovesState::Serialize(const char *prefix, const MovesTypeBase *type, ParamArchive &ar)
{
  std::string p(prefix);
  if (int32_t r = ar.SerializeIntDefVal((p + "DefaultUpDegree").c_str(), _defaultUpDegree, 1, 0))
    return r;
  if (int32_t r = ar.SerializeIntDefVal((p + "UpDegreeChangeTime").c_str(), _upDegreeChangeTime, 1, 0))
    return r;
  if (ar.IsSaving())
  {
    if (int32_t r = SerializeSlot(prefix, "Primary", type, ar, _primaryMove))
      return r;
  }
  else if (ar.GetPass() == 1)
  {
    MoveSlot loaded;
    if (int32_t r = SerializeSlot(prefix, "Primary", type, ar, loaded))
      return r;
    MoveRequest request(loaded._id, loaded._context.GetRef());
    if (type)
      SetPrimaryMove(*type, request);
    else
      SetSlot(_primaryMove, request, true);
    _primaryMove._time = loaded._time;
  }
  if (int32_t r = SerializeSlot(prefix, "Secondary", type, ar, _secondaryMove))
    return r;
  int32_t r = ar.SerializeFloatDef((p + "PrimaryFactor").c_str(), _primaryFactor, 1, 1);
  if (!(_primaryFactor >= 0))
    _primaryFactor = 0;
  else if (_primaryFactor > 1)
    _primaryFactor = 1;
  if (r)
    return r;
  return ar.SerializeBoolWithDefault((p + "ExternalMoveFinished").c_str(), _externalMoveFinished, 1, false);
}
