#include "animation/MoveInfo.h"

#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "files/ModFolders.h"

#include <cctype>
#include <string>

namespace MoveInfoFile
{

// The config's name of a move cut to 255 characters and lower-cased.
std::string MoveNameKey(const char *text)
{
  std::string name(text ? text : "");
  if (name.size() > 255)
    name.resize(255);
  for (char &c : name)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool SameTextNoCase(const char *a, const char *b)
{
  for (; *a && *b; a++, b++)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

} // namespace MoveInfoFile

MoveInfoBase::MoveInfoBase(MotionType &type, const ParamEntryHandle &cls)
{
  const ParamEntry *moves = type.GetMovesClass();
  ParamEntryHandle actionsClass;
  if (moves)
  {
    actionsClass = *moves >> "Actions";
    if (actionsClass)
      type.SetNoActionsMap(*actionsClass >> "NoActions");
  }
  if (!cls)
  {
    _actions = type.GetNoActionsMap();
    return;
  }
  const ParamEntry &move = *cls;

  RefString file = (move >> "file")->GetValue();
  if (file.GetLength() > 0)
  {
    RefString name = GetAnimationFileName(file.Text());
    ParamEntryHandle reversedEntry = move.FindEntry("reversed");
    AnimationRTName key;
    key._name = InternedString(name.Text());
    key._skeleton = type.GetSkeleton();
    key._reversed = reversedEntry ? reversedEntry->GetBool() : true;
    key._streaming = true;
    _animation = GAnimationRTBank().New(key);
    if ((move >> "preload")->GetBool())
      _animation->Preload();
  }

  RefString actionsName = (move >> "Actions")->GetValue();
  if (actionsClass)
    _actions = type.GetActionMap(*actionsClass >> actionsName.Text());
  if (!_actions)
    _actions = type.GetNoActionsMap();

  // A negative speed is the move's duration in seconds.
  _speed = (move >> "speed")->GetFloat();
  if (_speed < 0)
    _speed = -1.0f / _speed;
  _relSpeedMin = (move >> "relSpeedMin")->GetFloat();
  _relSpeedMax = (move >> "relSpeedMax")->GetFloat();
  _soundEnabled = (move >> "soundEnabled")->GetBool();
  _soundOverride = (move >> "soundOverride")->GetValue();

  ParamEntryHandle edges = move >> "soundEdge";
  if (edges && edges->IsArray())
  {
    int32_t n = edges->GetSize();
    _soundEdge.Resize(n);
    for (int32_t i = 0; i < n; i++)
      _soundEdge[i] = (*edges)[i].GetFloat();
  }

  RefString equivalent = (move >> "equivalentTo")->GetValue();
  std::string equivalentName = MoveInfoFile::MoveNameKey(equivalent.Text());
  _equivalentTo = equivalentName.empty() ? -1 : type.GetMoveId(equivalentName.c_str());

  _interpolationSpeed = (move >> "interpolationSpeed")->GetFloat();
  _interpolationRestart = (move >> "interpolationRestart")->GetInt();
  _walkcycles = (move >> "walkcycles")->GetFloat();
  _terminal = (move >> "terminal")->GetBool();
}

MoveInfoBase::~MoveInfoBase()
{
  _soundEdge.Clear();
  _soundOverride = RefString();
  _actions = nullptr;
  _animation = nullptr;
}

Ref<AnimationRT> AnimationRTBank::New(const AnimationRTName &key)
{
  if (AnimationRT *found = Find(key))
    return Ref<AnimationRT>(found);
  return Create(key);
}

AnimationRT *AnimationRTBank::Find(const AnimationRTName &key) const
{
  for (int32_t i = 0; i < _links.Size(); i++)
  {
    RemoveLinks *target = _links[i]->_link.GetTarget();
    if (!target)
      continue;
    AnimationRT *animation = static_cast<AnimationRT *>(target);
    if (animation->_skeleton.GetRef() == key._skeleton.GetRef() &&
        MoveInfoFile::SameTextNoCase(animation->_name.Text(), key._name.Text()))
      return animation;
  }
  return nullptr;
}

Ref<AnimationRT> AnimationRTBank::Create(const AnimationRTName &key)
{
  Ref<AnimationRT> animation = new AnimationRT(key);
  for (int32_t i = 0; i < _links.Size(); i++)
  {
    if (!_links[i]->_link.GetTarget())
    {
      _links[i]->_link.SetTarget(animation.GetRef());
      return animation;
    }
  }
  Ref<BankLinkSlot> slot = new BankLinkSlot;
  slot->_link.SetTarget(animation.GetRef());
  _links.Add(slot);
  return animation;
}

void AnimationRTBank::Clear() { _links.Clear(); }

AnimationRTBank &GAnimationRTBank()
{
  static AnimationRTBank bank;
  return bank;
}
