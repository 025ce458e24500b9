#include "objects/Magazine.h"

#include "config/GameConfig.h"
#include "config/ParamClass.h"
#include "config/ParamFile.h"
#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MessageTransfer.h"

MagazineTypeBank MagazineTypes;

namespace
{

// The identity counter of new magazines.
int32_t MagazineNextId = 0;

// Whether the game config has a magazine class of the name.
bool MagazineClassExists(const char *name)
{
  ParamEntryHandle root = GetGameConfig().FindEntry("CfgMagazines");
  if (!root.GetEntry() || !root.GetEntry()->IsClass())
    return false;
  ParamEntryHandle cls = root.GetEntry()->FindEntry(name);
  return cls.GetEntry() && cls.GetEntry()->IsClass();
}

} // namespace

MagazineType *MagazineTypeBank::New(const char *name)
{
  if (!name || !*name)
    return nullptr;
  for (int32_t i = 0; i < _types.Size(); i++)
    if (_types[i] && StrICmp(_types[i]->GetName().Text(), name) == 0)
      return _types[i].GetRef();
  if (!MagazineClassExists(name))
  {
    if (!_loggedUnknown)
      LogLine("No magazine class %s", name);
    _loggedUnknown = true;
    return nullptr;
  }
  Ref<MagazineType> type(new MagazineType(RefString(name)));
  for (int32_t i = 0; i < _types.Size(); i++)
    if (!_types[i])
    {
      _types[i] = type;
      return type.GetRef();
    }
  _types.Add(type);
  return type.GetRef();
}

void MagazineTypeBank::Clear()
{
  _types.Clear();
  _loggedUnknown = false;
}

Magazine::Magazine(MagazineType *type) : _type(type), _id(MagazineNextId++) {}

int32_t Magazine::GetMessageType(int32_t) const
{
  return NMTMagazine;
}

int32_t Magazine::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageMagazine>(context);
  if (!data)
    return -1;
  if (context._sending)
    data->_type = _type ? _type->GetName() : RefString();
  return TransferMembers(context, _ammo, data->_ammo, _burstLeft, data->_burstLeft, _reload, data->_reload,
                         _reloadDuration, data->_reloadDuration, _reloadMagazine, data->_reloadMagazine,
                         _reloadMagazineTotal, data->_reloadMagazineTotal, _creator, data->_creator, _id,
                         data->_id);
}

Ref<Magazine> Magazine::CreateFromMessage(const NetworkMessageMagazine &data)
{
  if (data._type.IsEmpty())
    return Ref<Magazine>();
  MagazineType *type = MagazineTypes.New(data._type.Text());
  if (!type)
    return Ref<Magazine>();
  return Ref<Magazine>(new Magazine(type));
}

int32_t NetworkMessageMagazine::Serialize(ParamArchive &archive)
{
  ParamArchive body;
  if (OpenMessageBody(archive, *this, body))
  {
    body.SerializeString("type", _type, 1);
    body.SerializeInt("ammo", _ammo, 1);
    body.SerializeInt("burstLeft", _burstLeft, 1);
    body.SerializeFloat("reload", _reload, 1);
    body.SerializeFloat("reloadDuration", _reloadDuration, 1);
    body.SerializeFloat("reloadMagazine", _reloadMagazine, 1);
    body.SerializeFloat("reloadMagazineTotal", _reloadMagazineTotal, 1);
    body.SerializeInt("creator", _creator, 1);
    body.SerializeInt("id", _id, 1);
    archive.CloseSubclass(body);
  }
  return 0;
}

int32_t TransferMagazine(const NetworkMessageContext &context, Ref<Magazine> &member,
                         Ref<NetworkMessage> &dataMember, bool keepHeld)
{
  if (context._sending)
  {
    // Without a magazine the item is cleared and the rest of the message still goes: an
    // optional item is then absent, an always-present one carries its defaults, whose empty
    // type name makes no magazine on the receiving side.
    if (!member)
    {
      dataMember = Ref<NetworkMessage>();
      return 0;
    }
    return TransferEmbedded(context, *member, dataMember);
  }
  auto *data = dynamic_cast<NetworkMessageMagazine *>(dataMember.GetRef());
  if (!data)
  {
    member = Ref<Magazine>();
    return 0;
  }
  if (!keepHeld || !member)
    member = Magazine::CreateFromMessage(*data);
  if (!member)
    return 0;
  return TransferEmbedded(context, *member, dataMember);
}

bool InstallMagazineMessageType()
{
  return InstallMessageType(NMTMagazine, NetworkMessageMagazine::Row());
}
