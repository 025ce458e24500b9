// EntityList, one list of simulated entities in insertion order, with the marks of the
// entities that the next maintenance must look at (flagged for deletion or moving out).
#pragma once

#include "core/AutoArray.h"
#include "objects/Entity.h"

#include <cstdint>

class EntitiesDistributed;
class ParamArchive;

class EntityList
{
public:
  EntityList() = default;
  ~EntityList();
  EntityList(const EntityList &) = delete;
  EntityList &operator=(const EntityList &) = delete;

  // Appends entity and links it to the list; an entity already in a list is refused with
  // "Entity listed twice.". Returns whether it was added.
  bool Add(Entity *entity);
  // Appends entity without the check (the distributed list's own moves).
  void Append(Entity *entity);
  // Marks the entity at index for the next maintenance (kept ascending, once each).
  void Mark(int32_t index);
  // Forgets every mark.
  void ClearMarks() { _marks.Clear(); }
  // Marks entity when it is in the list.
  void MarkEntity(Entity *entity);
  // Number of entities.
  int32_t Size() const { return _entities.Size(); }
  // The entity at index.
  Entity *operator[](int32_t index) const { return _entities[index].GetRef(); }
  // The marks, ascending.
  const AutoArray<int32_t> &GetMarks() const { return _marks; }
  // Empties the list, unlinking the entities.
  void Clear();
  // The distributed list this one belongs to, or null.
  EntitiesDistributed *GetOwner() const { return _owner; }
  void SetOwner(EntitiesDistributed *owner) { _owner = owner; }

  // Drops the entities for which remove answers true from the marked ones, in order,
  // unlinking them; an index kept by the caller moves back by one for each removal in
  // front of it; the marks are cleared. Used by the world's maintenance.
  template <class Remove> void Compact(Remove remove, int32_t *keptIndex);
  // Cuts the list to its first n entities (the entities beyond must be unlinked already).
  void Truncate(int32_t n) { _entities.Resize(n); }
  // Places entity at index (moves within the list while reclassifying).
  void Place(int32_t index, Entity *entity) { _entities[index] = entity; }

  // --- Archive of the list (world state archive) ---
  // Saving writes the persistent entities as the entity array "Vehicles"; loading pass 1
  // fills the list from it (each entity linked and told StartSimulationFrame), pass 2 lets
  // the same entities read their links; entries that failed to load are dropped.
  int32_t Serialize(ParamArchive &archive);

private:
  RefArray<Entity> _loaded;                // pass-1 entities by item (nulls kept) until pass 2
  RefArray<Entity> _entities;              // the entities in insertion order
  AutoArray<int32_t> _marks;               // indices to look at, ascending
  EntitiesDistributed *_owner = nullptr;   // the owning distributed list
};

template <class Remove> void EntityList::Compact(Remove remove, int32_t *keptIndex)
{
  int32_t write = 0;
  int32_t mark = 0;
  int32_t count = _entities.Size();
  int32_t kept = keptIndex ? *keptIndex : 0;
  for (int32_t read = 0; read < count; read++)
  {
    bool marked = mark < _marks.Size() && _marks[mark] == read;
    if (marked)
      mark++;
    if (marked && remove(_entities[read].GetRef()))
    {
      if (keptIndex && read < kept)
        (*keptIndex)--;
      continue;
    }
    if (write != read)
      _entities[write] = _entities[read];
    write++;
  }
  _entities.Resize(write);
  _marks.Clear();
}
