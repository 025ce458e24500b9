// The server's side of file transfers: the files players upload into their own folders and
// the file segments passed on between players.
#include "network/NetworkServerComponent.h"

#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/CheckedFormat.h"
#include "files/FileNameEncoding.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkLimits.h"
#include "network/server/UploadPath.h"

RefString NetworkServer::GetReceivedFilesFolder(int32_t from) const
{
  const char *name = FindIdentityName(from);
  RefString safe = EncodeFileName(name ? name : "");
  return GetNetworkTmpDir() + "\\players\\" + safe;
}

int32_t NetworkServer::ReceiveUpload(int32_t from, const TransferFileMessage &segment)
{
  const NetworkPlayerInfo *record = FindPlayerInfo(from);
  // Whatever a player on its way out still sent is dropped.
  if (!record || record->_kicked)
    return -1;
  const char *name = record->_name.Text();
  int64_t limit = GetNetworkLimits()._maxCustomFileSize;
  if (segment._totSize > limit)
  {
    LogLine("Upload %s from player %d refused: %d bytes is more than %lld", segment._path.Text(), int(from),
            int(segment._totSize), static_cast<long long>(limit));
    const CheckedFormatArg args[] = {CheckedFormatArg(name), CheckedFormatArg(segment._path),
                                     CheckedFormatArg(segment._totSize), CheckedFormatArg(limit)};
    RefString format = LocalizeStringId(BuiltinStringIds[IDS_DS_PLAYER_KICKED_BIG_CUSTOM_FILE]);
    BroadcastNotice(FormatCheckedString(format.Text(), args, 4).Text());
    KickOff(from, KickReasonUpload, nullptr);
    return -1;
  }
  RefString relative;
  RefString safe = EncodeFileName(name);
  const char *fault = nullptr;
  if (!ResolveUploadPath(segment._path.Text(), size_t(segment._path.GetLength()), GetNetworkTmpDir().Text(),
                         safe.Text(), relative))
    fault = "the name is not in the player's folder";
  else
    fault = CheckFileSegment(segment, limit);
  if (fault)
  {
    LogLine("Upload %s from player %d refused: %s", segment._path.Text(), int(from), fault);
    const CheckedFormatArg args[] = {CheckedFormatArg(name), CheckedFormatArg(segment._path)};
    RefString format = LocalizeStringId(BuiltinStringIds[IDS_DS_PLAYER_KICKED_INVALID_CUSTOM_FILE]);
    BroadcastNotice(FormatCheckedString(format.Text(), args, 2).Text());
    KickOff(from, KickReasonUpload, nullptr);
    return -1;
  }
  // Stored under the name below the player's folder (GetReceivedFilesFolder).
  TransferFileMessage placed = segment;
  placed._path = relative;
  return ReceiveFileSegment(from, placed, limit);
}

void NetworkServer::RelayFileSegment(int32_t from, NetworkMessage *message, int32_t type)
{
  // A relayed file is written on every receiving machine: only the host's own client may
  // hand out files that way.
  if (from != PlayerLocalClientId)
  {
    LogLine("Server: file segment (type %d) from player %d not relayed", int(type), int(from));
    return;
  }
  for (const NetworkPlayerInfo &record : _players)
    if (record._dpnid != from && record._clientState >= ClientStateMissionReceived)
      SendMessageData(record._dpnid, message, type, SendGuaranteed);
}
