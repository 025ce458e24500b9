#include "ai/AIGroup.h"

#include "ai/AICenter.h"

AICenter *AIGroup::GetCenter() const { return _center.GetLink(); }

void AIGroup::SetCenter(AICenter *center) { _center = center; }

void AIGroup::AddUnit(AIBrain *unit)
{
  if (!unit)
    return;
  _units.Add(Ref<AIBrain>(unit));
  unit->SetGroup(this);
  if (!_leader.GetLink())
    _leader = unit;
}
