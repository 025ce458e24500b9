#include "network/formats/PlayerIdentity.h"

#include "network/formats/MessageTransfer.h"
#include "network/formats/SessionMessages.h"

int32_t LocalPlayerInfoList::GetMessageType(int32_t) const
{
  return 230;
}

int32_t LocalPlayerInfoList::TransferMsg(NetworkMessageContext &)
{
  return 0;
}

int32_t PlayerIdentity::GetMessageType(int32_t messageClass) const
{
  if (messageClass == NMCCreate)
    return NMTLogin;
  if (messageClass == NMCUpdatePosition)
    return NMTPlayerUpdate;
  return -1;
}

int32_t PlayerIdentity::TransferMsg(NetworkMessageContext &context)
{
  if (context._messageClass == NMCUpdatePosition)
  {
    // The statistics only; the data's dpnid is the sender's to fill.
    auto *data = TransferData<NetworkMessagePlayerUpdate>(context);
    if (!data)
      return -1;
    return TransferMembers(context, _minPing, data->_minPing, _avgPing, data->_avgPing, _maxPing, data->_maxPing,
                           _minBandwidth, data->_minBandwidth, _avgBandwidth, data->_avgBandwidth, _maxBandwidth,
                           data->_maxBandwidth, _desync, data->_desync, _rights, data->_rights);
  }
  auto *data = TransferData<NetworkMessageLogin>(context);
  if (!data)
    return -1;
  // The identity keeps no address: a login always carries 0 there.
  if (context._sending)
    data->_inaddr = 0;
  int32_t result = TransferMembers(context, _dpnid, data->_dpnid, _playerid, data->_playerid, _id, data->_id, _name,
                                   data->_name, _face, data->_face, _glasses, data->_glasses, _speaker,
                                   data->_speaker, _pitch, data->_pitch, _squadURL, data->_squad, _fullname,
                                   data->_fullname, _email, data->_email, _icq, data->_icq, _remark, data->_remark,
                                   _filesCount, data->_filesCount, _clientState, data->_clientState, _version,
                                   data->_version);
  if (!context._sending)
    _numericId = PlayerIdentityNumericId(_id.Text());
  return result;
}

RefString PlayerIdentity::GetNameWithSquad() const
{
  if (!_squad)
    return _name;
  return _name + " [" + _squad->_nick + "]";
}

uint64_t PlayerIdentityNumericId(const char *id)
{
  uint64_t value = 0;
  for (const char *c = id; c && *c >= '0' && *c <= '9'; c++)
    value = value * 10 + uint64_t(*c - '0'); // wraps modulo 2^64 by design
  return value;
}
