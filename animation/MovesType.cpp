#include "animation/MovesType.h"

#include "app/engine/Engine.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/Progress.h"
#include "core/TimeFunctions.h"
#include "core/UnixPath.h"
#include "files/FileServer.h"
#include "files/ModFolders.h"
#include "shapes/TimeBudget.h"

#include <strings.h>

namespace MovesTypeFile
{

void RefreshProgress()
{
  if (IsProgressCurrent())
    RefreshCurrentProgress();
}

} // namespace MovesTypeFile

bool PreloadMoveFile(const ParamEntry &move)
{
  RefString file = (move >> "file")->GetValue();
  if (file.GetLength() == 0)
    return true;
  bool whole = (move >> "preload")->GetBool();
  RefString name = GetAnimationFileName(file.Text());
  // A name that could leave the content folders is a missing file: nothing to wait for.
  if (!IsSafeContentPath(name.Text()))
    return true;
  return AnimationRT::RequestFile(1000, name.Text(), whole);
}

MovesTypeBase::~MovesTypeBase()
{
  _moves.Clear();
  _name = RefString();
}

Ref<MoveInfoBase> MovesTypeBase::NewMoveInfo(const ParamEntryHandle &move) { return new MoveInfoBase(*this, move); }

ParamEntryHandle MovesTypeBase::MoveClass(const ParamEntryHandle &states, const ParamEntryHandle &statesExt,
                                          MoveId id) const
{
  RefString name = GetMoveName(id);
  if (statesExt)
    if (ParamEntryHandle ext = statesExt->FindEntry(name.Text()))
      return ext;
  return states ? states->FindEntry(name.Text()) : ParamEntryHandle();
}

void MovesTypeBase::KeepAlive() const
{
  MovesTypeFile::RefreshProgress();
  if (GEngine)
    GEngine->LoadingStep();
  GTimeBudget.Reset(0.1f);
}

void MovesTypeBase::CreateMove(MoveId id, const ParamEntryHandle &move)
{
  Ref<MoveInfoBase> info = NewMoveInfo(move);
  _moves[id] = info;
  if (info && info->_animation && move)
  {
    bool looped = (*move >> "looped")->GetBool();
    AnimationRT *animation = info->_animation.GetRef();
    if (animation->_looped >= 0 && (animation->_looped != 0) != looped)
      ReportLine("Warning: looped for animation: %s differs (looped now %d)! MoveName: %s", animation->_name.Text(),
                 looped ? 1 : 0, GetMoveName(id).Text());
    animation->SetLooped(looped);
  }
}

void MovesTypeBase::Load(const RefString &name)
{
  _name = name;
  ParamEntryHandle moves = GetGameConfig() >> name.Text();
  if (moves)
    LoadActionNames(*moves);
  LoadGraph(moves);
  if (!moves)
    return;

  if (ParamEntryHandle primary = moves->FindEntry("primaryActionMaps"))
  {
    ParamEntryHandle actions = *moves >> "Actions";
    int32_t n = primary->IsArray() ? primary->GetSize() : 0;
    for (int32_t i = 0; i < n && actions; i++)
      GetActionMap(*actions >> (*primary)[i].GetValue().Text());
  }

  _moves.Resize(NMoves());
  ParamEntryHandle states = *moves >> "States";
  ParamEntryHandle statesExt = moves->FindEntry("StatesExt");
  MovePreloadFunction preload = GetPreloadCallback();

  // Every file is requested before any pass waits for one.
  for (MoveId id = 0; id < NMoves(); id++)
  {
    ParamEntryHandle move = MoveClass(states, statesExt, id);
    MovesTypeFile::RefreshProgress();
    if (move)
      preload(*move);
    MovesTypeFile::RefreshProgress();
  }

  if (GEngine)
    GEngine->LoadingBegin();
  AutoArray<MoveId> pending;
  pending.Resize(NMoves());
  for (MoveId id = 0; id < NMoves(); id++)
    pending[id] = id;

  uint32_t start = GetTickCountMs();
  while (pending.Size() > 0)
  {
    KeepAlive();
    for (int32_t i = 0; i < pending.Size();)
    {
      ParamEntryHandle move = MoveClass(states, statesExt, pending[i]);
      if (move && !preload(*move))
      {
        KeepAlive();
        i++;
        continue;
      }
      CreateMove(pending[i], move);
      KeepAlive();
      pending.Delete(i);
    }
    if (pending.Size() == 0)
      break;
    if (GEngine)
      GEngine->LoadingWait(100);
    // The engine's wait may do nothing: let the file server work for up to the same time.
    if (GFileServer)
      GFileServer->WaitForCurrentRequest(100);
    if (GetTickCountMs() - start > uint32_t(LoadTimeoutMs))
    {
      // Files that never became ready: the moves are made now, their animations read
      // what is there.
      for (MoveId id : pending)
      {
        ParamEntryHandle move = MoveClass(states, statesExt, id);
        RefString file = move ? (*move >> "file")->GetValue() : RefString();
        ReportLine("Moves type %s: animation %s of move %s not ready", _name.Text(), file.Text(),
                   GetMoveName(id).Text());
        CreateMove(id, move);
      }
      pending.Clear();
    }
  }
}

Ref<MovesTypeBase> MovesTypeBank::New(const char *name)
{
  if (MovesTypeBase *found = Find(name))
    return Ref<MovesTypeBase>(found);
  Ref<MovesTypeBase> type = new MovesTypeBase;
  type->Load(RefString(name));
  RemoveLinks *target = type.GetRef();
  for (int32_t i = 0; i < _links.Size(); i++)
  {
    if (!_links[i]->_link.GetTarget())
    {
      _links[i]->_link.SetTarget(target);
      return type;
    }
  }
  Ref<BankLinkSlot> slot = new BankLinkSlot;
  slot->_link.SetTarget(target);
  _links.Add(slot);
  return type;
}

MovesTypeBase *MovesTypeBank::Find(const char *name) const
{
  for (int32_t i = 0; i < _links.Size(); i++)
  {
    RemoveLinks *target = _links[i]->_link.GetTarget();
    if (!target)
      continue;
    MovesTypeBase *type = static_cast<MovesTypeBase *>(target);
    if (strcasecmp(type->GetName().Text(), name) == 0)
      return type;
  }
  return nullptr;
}

void MovesTypeBank::Clear() { _links.Clear(); }

MovesTypeBank &GMovesTypeBank()
{
  static MovesTypeBank bank;
  return bank;
}
