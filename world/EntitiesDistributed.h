// EntitiesDistributed, one list of entities split by importance into four sub-lists:
// VisibleNear, VisibleFar, InvisibleNear and InvisibleFar.
#pragma once

#include "world/EntityList.h"

// Importance levels of the sub-lists.
enum SimulationImportance : int32_t
{
  VisibleNear = 0,
  VisibleFar = 1,
  InvisibleNear = 2,
  InvisibleFar = 3,
};

class EntitiesDistributed
{
public:
  static constexpr int32_t LevelCount = 4;

  EntitiesDistributed();
  EntitiesDistributed(const EntitiesDistributed &) = delete;
  EntitiesDistributed &operator=(const EntitiesDistributed &) = delete;

  // A new entity enters VisibleNear with importance 4 (refused when already listed).
  bool Add(Entity *entity);
  // Appends entity to the sub-list of level 0 to 3; a flagged entity is marked there. Any
  // other level logs "Bad precision" and adds nothing.
  void AddWithImportance(int32_t level, Entity *entity);
  // Recomputes the level of every entity of the sub-list of level: a changed one moves to
  // its new sub-list, the others close up in order with their marks.
  void Reclassify(int32_t level, const Vector3P *points, int32_t count, float viewDistance);
  // The sub-list of level.
  EntityList &operator[](int32_t level) { return _lists[level]; }
  const EntityList &operator[](int32_t level) const { return _lists[level]; }
  // Number of entities in all sub-lists.
  int32_t Size() const;
  // Empties the four sub-lists.
  void Clear();
  // The archive of the list: the subclasses "VisibleNear", "VisibleFar", "InvisibleNear"
  // and "InvisibleFar", each one EntityList; stops at the first error.
  int32_t Serialize(ParamArchive &archive);

private:
  EntityList _lists[LevelCount]; // one per level
};
