#include "core/Links.h"

constinit NoDestroy<TrackLLinks> NullTrackerStorage(nullptr, 1);

RemoveLLinks::RemoveLLinks() : _track(new TrackLLinks(this)) {}

RemoveLLinks::RemoveLLinks(const RemoveLLinks &other) : RefCount(other), _track(new TrackLLinks(this)) {}

RemoveLLinks::~RemoveLLinks()
{
  _track->ClearTarget();
  _track.Free();
}

BaseLink::BaseLink(RemoveLinks *target) { SetTarget(target); }

BaseLink::BaseLink(const BaseLink &other) : TLink<0>() { SetTarget(other._target); }

BaseLink &BaseLink::operator=(const BaseLink &other)
{
  SetTarget(other._target);
  return *this;
}

BaseLink::~BaseLink() { SetTarget(nullptr); }

void BaseLink::SetTarget(RemoveLinks *target)
{
  if (target == _target)
    return;
  if (_target)
    _target->_links.Delete(this);
  _target = target;
  if (target)
    target->_links.Insert(this);
}

RemoveLinks::~RemoveLinks()
{
  while (BaseLink *node = _links.First())
  {
    // Every node in the list targets this object; one that does not broke the invariant.
    if (node->GetTarget() != this)
      LogLine("Item not in list");
    _links.Delete(node);
    node->ClearTarget();
  }
}
