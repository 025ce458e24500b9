// The presence lock that an entry of the world's near-miss or supersonic list holds on its
// entity: taken when the entry is made, let go when the entry is dropped.
#pragma once

#include "objects/Entity.h"

// Links the entry to entity and takes one presence lock on it.
template <class Entry> void LockSoundListEntry(Entry &entry, Entity *entity)
{
  entry._entity = entity;
  entity->LockPresence();
  entry._lockCount = 1;
}

// Lets go of the entry's lock and link.
template <class Entry> void UnlockSoundListEntry(Entry &entry)
{
  if (entry._lockCount > 0)
  {
    if (Entity *entity = entry._entity.GetLink())
      entity->UnlockPresence();
    entry._lockCount = 0;
  }
  entry._entity = nullptr;
}
