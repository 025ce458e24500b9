#include "objects/Entity.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "core/MemFunctions.h"
#include "core/RefString.h"
#include "core/StringFunctions.h"


namespace
{

// One registered kind of entity.
struct ArchiveKind
{
  using RelocatableTag = void; // a string handle and a function pointer
  RefString _type;
  Entity::ArchiveCreator _creator = nullptr;
};

AutoArray<ArchiveKind> &Kinds()
{
  static NoDestroy<AutoArray<ArchiveKind>> kinds;
  return kinds._value;
}

Entity *CreatePlainEntity(int32_t id) { return new Entity(id); }

} // namespace

int32_t Entity::Serialize(ParamArchive &archive)
{
  Vector3P position = WorldPosition();
  if (int32_t error = archive.SerializePointDef("position", position, 1, Vector3P(0, 0, 0)))
    return error;
  if (!archive.IsSaving())
    SetPosition(position);
  return 0;
}

void Entity::RegisterArchiveType(const char *type, ArchiveCreator creator)
{
  for (ArchiveKind &kind : Kinds())
    if (StrICmp(kind._type.Text(), type) == 0)
    {
      kind._creator = creator;
      return;
    }
  ArchiveKind &kind = Kinds().Append();
  kind._type = RefString(type);
  kind._creator = creator;
}

Entity *Entity::CreateFromArchive(ParamArchive &archive)
{
  RefString type;
  int32_t id = 0;
  int32_t pass = archive.GetPass();
  archive.SetPass(1);
  bool ok = archive.SerializeString("type", type, 1) == 0 && archive.SerializeIntDefVal("oid", id, 1, 0) == 0;
  archive.SetPass(pass);
  if (!ok)
    return nullptr;
  if (StrICmp(type.Text(), "Entity") == 0)
    return CreatePlainEntity(id);
  for (const ArchiveKind &kind : Kinds())
    if (StrICmp(kind._type.Text(), type.Text()) == 0 && kind._creator)
      return kind._creator(id);
  ReportLine("Unknown entity type %s", type.Text());
  return nullptr;
}
