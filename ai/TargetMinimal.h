// TargetMinimal, the smallest target record the AI keeps of an object: the AI-capable
// entity it stands for, held by a locked link.
// Stand-in: no side, type, accuracy or time last seen yet.
#pragma once

#include "core/Links.h"
#include "core/RefCount.h"
#include "objects/EntityAI.h"

class TargetMinimal : public RefCount
{
public:
  // A target of the entity; the link keeps it present while the target lives.
  explicit TargetMinimal(EntityAI *entity);
  ~TargetMinimal() override;
  TargetMinimal(const TargetMinimal &) = delete;
  TargetMinimal &operator=(const TargetMinimal &) = delete;

  // The entity, or null once it is gone.
  EntityAI *GetEntity() const { return _entity.GetLink(); }

private:
  LLink<EntityAI> _entity; // the target's entity, locked present
};
