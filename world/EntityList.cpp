#include "world/EntityList.h"

#include "core/AppFrameFunctions.h"

EntityList::~EntityList()
{
  Clear();
}

bool EntityList::Add(Entity *entity)
{
  if (!entity)
    return false;
  if (entity->_list)
  {
    LogLine("Entity listed twice.");
    return false;
  }
  Append(entity);
  entity->StartSimulationFrame();
  return true;
}

void EntityList::Append(Entity *entity)
{
  _entities.Add(Ref<Entity>(entity));
  entity->_list = this;
}

void EntityList::Mark(int32_t index)
{
  if (index < 0 || index >= _entities.Size())
    return;
  int32_t at = _marks.Size();
  while (at > 0 && _marks[at - 1] > index)
    at--;
  if (at > 0 && _marks[at - 1] == index)
    return;
  _marks.Insert(at, index);
}

void EntityList::MarkEntity(Entity *entity)
{
  for (int32_t i = 0; i < _entities.Size(); i++)
    if (_entities[i].GetRef() == entity)
    {
      Mark(i);
      return;
    }
}

void EntityList::Clear()
{
  for (int32_t i = 0; i < _entities.Size(); i++)
    if (_entities[i] && _entities[i]->_list == this)
      _entities[i]->_list = nullptr;
  _entities.Clear();
  _marks.Clear();
  _loaded.Clear();
}
