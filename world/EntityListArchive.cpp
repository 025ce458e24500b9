// The archives of the entity lists: the entity array, one EntityList and one
// EntitiesDistributed.
#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "world/EntitiesDistributed.h"
#include "world/EntityArrayArchive.h"
#include "world/EntityList.h"

#include <cstdio>

namespace
{

// The structure error of the installed database (3 when it gives none).
// One EntityList as a saveable object.
struct EntityListObject : SerializeClass
{
  EntityList &_list;
  explicit EntityListObject(EntityList &list) : _list(list) {}
  int32_t Serialize(ParamArchive &archive) override { return _list.Serialize(archive); }
};

// The names of the sub-lists in level order.
constexpr const char *LevelNames[EntitiesDistributed::LevelCount] = {"VisibleNear", "VisibleFar", "InvisibleNear",
                                                                     "InvisibleFar"};

} // namespace

int32_t SerializeEntityArray(ParamArchive &archive, const char *name, RefArray<Entity> &array, int32_t minVersion)
{
  if (archive.GetArVersion() < minVersion)
    return 0;
  if (archive.IsSaving() && array.Size() == 0)
    return 0;
  ParamArchive sub;
  if (!archive.OpenSubclass(name, sub))
  {
    if (archive.IsLoading() && (archive.GetPass() == 1 || array.Size() == 0))
    {
      array.Clear();
      return 0;
    }
    archive.SetErrorContext(name);
    return ParamArchive::NoEntryCode();
  }
  char item[32];
  int32_t result = 0;
  if (archive.IsSaving())
  {
    int32_t count = array.Size();
    result = sub.SerializeInt("items", count, 1);
    for (int32_t i = 0; result == 0 && i < count; i++)
    {
      std::snprintf(item, sizeof(item), "Item%d", int(i));
      ParamArchive element;
      if (!sub.OpenSubclass(item, element, true))
      {
        sub.SetErrorContext(item);
        result = ParamArchive::NoEntryCode();
        break;
      }
      Entity *entity = array[i].GetRef();
      RefString type(entity->GetArchiveType());
      int32_t id = entity->GetObjectId();
      result = element.SerializeString("type", type, 1);
      if (result == 0)
        result = element.SerializeIntDefVal("oid", id, 1, 0);
      if (result == 0)
        result = entity->Serialize(element);
      sub.CloseSubclass(element);
    }
    archive.CloseSubclass(sub);
    return result;
  }
  int32_t count = 0;
  int32_t pass = sub.GetPass();
  // The count comes from the file: every item needs a class of its own.
  result = sub.SerializeItemCount(count);
  if (result == 0 && pass == 1)
  {
    array.Clear();
    array.Resize(count);
  }
  else if (result == 0 && array.Size() != count)
  {
    sub.SetErrorContext("items");
    ReportLine("%s: Item count not matching: %d!=%d", ParamArchive::LastErrorContext().Text(), int(count),
               int(array.Size()));
    result = ParamArchive::StructureError();
  }
  for (int32_t i = 0; result == 0 && i < count; i++)
  {
    std::snprintf(item, sizeof(item), "Item%d", int(i));
    ParamArchive element;
    if (!sub.OpenSubclass(item, element))
    {
      sub.SetErrorContext(item);
      result = ParamArchive::NoEntryCode();
      break;
    }
    if (pass == 1)
      array[i] = Entity::CreateFromArchive(element);
    if (array[i])
      result = array[i]->Serialize(element);
    sub.CloseSubclass(element);
  }
  archive.CloseSubclass(sub);
  return result;
}

int32_t EntityList::Serialize(ParamArchive &archive)
{
  if (archive.IsSaving())
  {
    // Entities created by ambient life are made again by it, not saved.
    // Not yet: objects placed with the landscape (primary objects) are left out too.
    RefArray<Entity> saved;
    saved.Reserve(_entities.Size(), _entities.Size());
    for (int32_t i = 0; i < _entities.Size(); i++)
      if (_entities[i] && _entities[i]->IsPersistent())
        saved.Add(_entities[i]);
    return SerializeEntityArray(archive, "Vehicles", saved, 1);
  }
  if (archive.GetPass() == 1)
  {
    Clear();
    int32_t result = SerializeEntityArray(archive, "Vehicles", _loaded, 1);
    for (int32_t i = 0; i < _loaded.Size(); i++)
      if (Entity *entity = _loaded[i].GetRef())
      {
        Append(entity);
        entity->StartSimulationFrame();
      }
    return result;
  }
  int32_t result = SerializeEntityArray(archive, "Vehicles", _loaded, 1);
  _loaded.Clear();
  return result;
}

int32_t EntitiesDistributed::Serialize(ParamArchive &archive)
{
  for (int32_t level = 0; level < LevelCount; level++)
  {
    EntityListObject object(_lists[level]);
    if (int32_t result = archive.SerializeObject(LevelNames[level], object, 1))
      return result;
    if (archive.IsLoading() && archive.GetPass() == 1)
      for (int32_t i = 0; i < _lists[level].Size(); i++)
        _lists[level][i]->_importance = uint8_t(level);
  }
  return 0;
}
