#include "network/SquadIdentity.h"

#include "network/formats/MessageTransfer.h"
#include "network/formats/SessionMessages.h"

#include <cstring>

int32_t SquadMessage::GetMessageType(int32_t) const { return NMTSquad; }

int32_t SquadMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageSquad>(context);
  return data ? TransferMembers(context, _id, data->_id, _nick, data->_nick, _name, data->_name, _email,
                                data->_email, _web, data->_web, _picture, data->_picture, _title, data->_title)
              : -1;
}

bool IsSafeSquadName(const char *name)
{
  if (!name || !*name || std::strstr(name, ".."))
    return false;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; p++)
    if (*p < 0x20 || *p == 0x7F || *p == '\\' || *p == '/' || *p == ':')
      return false;
  return true;
}
