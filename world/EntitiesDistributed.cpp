#include "world/EntitiesDistributed.h"

#include "core/AppFrameFunctions.h"

EntitiesDistributed::EntitiesDistributed()
{
  for (EntityList &list : _lists)
    list.SetOwner(this);
}

bool EntitiesDistributed::Add(Entity *entity)
{
  if (!_lists[VisibleNear].Add(entity))
    return false;
  entity->_importance = Entity::Unclassified;
  return true;
}

void EntitiesDistributed::AddWithImportance(int32_t level, Entity *entity)
{
  if (level < 0 || level >= LevelCount)
  {
    LogLine("%s", "Bad precision");
    return;
  }
  EntityList &list = _lists[level];
  list.Append(entity);
  if (entity->_delete || entity->_moveOut != Entity::InLandscape)
    list.Mark(list.Size() - 1);
}

void EntitiesDistributed::Reclassify(int32_t level, const Vector3P *points, int32_t count, float viewDistance)
{
  EntityList &list = _lists[level];
  // Marks follow the entities that stay; the list is walked with its length read anew, as
  // entities reclassified into this list during the walk are not expected (another level).
  AutoArray<int32_t> marks;
  for (int32_t m = 0; m < list.GetMarks().Size(); m++)
    marks.Add(list.GetMarks()[m]);
  int32_t write = 0;
  int32_t mark = 0;
  AutoArray<int32_t> keptMarks;
  int32_t n = list.Size();
  for (int32_t read = 0; read < n; read++)
  {
    Ref<Entity> entity = list[read];
    bool marked = mark < marks.Size() && marks[mark] == read;
    if (marked)
      mark++;
    int32_t newLevel = entity->CalculateImportance(points, count, viewDistance);
    if (newLevel < 0)
      newLevel = 0;
    if (newLevel > 3)
      newLevel = 3;
    if (newLevel != level)
    {
      entity->_list = nullptr;
      AddWithImportance(newLevel, entity.GetRef());
      continue;
    }
    if (write != read)
      list.Place(write, entity.GetRef());
    if (marked)
      keptMarks.Add(write);
    write++;
  }
  list.Truncate(write);
  list.ClearMarks();
  for (int32_t m = 0; m < keptMarks.Size(); m++)
    list.Mark(keptMarks[m]);
}

int32_t EntitiesDistributed::Size() const
{
  int32_t n = 0;
  for (const EntityList &list : _lists)
    n += list.Size();
  return n;
}

void EntitiesDistributed::Clear()
{
  for (EntityList &list : _lists)
    list.Clear();
}
