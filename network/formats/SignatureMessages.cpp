#include "network/formats/SignatureMessages.h"

#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

int32_t DataSignatureAskMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageDataSignatureAsk>(context);
  return data ? TransferMembers(context, _index, data->_index, _level, data->_level) : -1;
}

int32_t HackedDataMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageHackedData>(context);
  return data ? TransferMembers(context, _type, data->_type, _filename, data->_filename) : -1;
}

int32_t FileSignatureAskMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageFileSignatureAsk>(context);
  return data ? TransferMembers(context, _file, data->_file, _level, data->_level) : -1;
}

int32_t IntegrityQuestionMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageIntegrityQuestion>(context);
  return data ? TransferMembers(context, _id, data->_id, _type, data->_type, _name, data->_name, _offset,
                                data->_offset, _size, data->_size)
              : -1;
}

int32_t IntegrityAnswerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageIntegrityAnswer>(context);
  return data ? TransferMembers(context, _id, data->_id, _type, data->_type, _answer, data->_answer) : -1;
}

int32_t AcceptedKeyMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAcceptedKey>(context);
  if (!data || !_key)
    return -1;
  TransferValue(context, _key->_name, data->_name);
  // The received content sizes the new block; nothing else does.
  TransferValue(context, _key->_content, data->_content);
  return 0;
}

int32_t AdditionalSignedFilesMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAdditionalSignedFiles>(context);
  if (!data || !_list)
    return -1;
  TransferValue(context, *_list, data->_list);
  return 0;
}

RawBytes *SignatureAnswerBuffer(RawBytes (&signatures)[3], int32_t version, int32_t level, bool sending)
{
  if (version == 1)
    return &signatures[0];
  if (version != 2 || level < 0 || level > 2)
    return nullptr;
  // Level 2 sends its own signature; a receiver keeps it where levels 0 and 1 keep theirs,
  // which is the one it checks.
  return level == 2 && sending ? &signatures[2] : &signatures[1];
}

int32_t DataSignatureAnswerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageDataSignatureAnswer>(context);
  if (!data)
    return -1;
  TransferValue(context, _index, data->_index);
  TransferValue(context, _filename, data->_filename);
  TransferValue(context, _keyName, data->_keyName);
  TransferValue(context, _keyContent, data->_keyContent);
  TransferValue(context, _version, data->_version);
  TransferValue(context, _level, data->_level);
  if (RawBytes *signature = SignatureAnswerBuffer(_signatures, _version, _level, context._sending))
    TransferValue(context, *signature, data->_signature);
  TransferValue(context, _hash, data->_hash);
  return 0;
}

int32_t FileSignatureAnswerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageFileSignatureAnswer>(context);
  if (!data)
    return -1;
  TransferValue(context, _fileName, data->_fileName);
  TransferValue(context, _keyName, data->_keyName);
  TransferValue(context, _keyContent, data->_keyContent);
  TransferValue(context, _dataToHash, data->_dataToHash);
  TransferValue(context, _version, data->_version);
  TransferValue(context, _level, data->_level);
  TransferValue(context, _index, data->_index);
  if (RawBytes *signature = SignatureAnswerBuffer(_signatures, _version, _level, context._sending))
    TransferValue(context, *signature, data->_signature);
  return 0;
}

void FileSignatureAnswerMessage::GetHash(RawBytes &hash) const
{
  // A SHA-1 is 20 bytes.
  constexpr int32_t HashSize = 20;
  int32_t size = _dataToHash.Size();
  if ((_version == 1 && size > HashSize) || (_version == 2 && size > 2 * HashSize))
  {
    hash.Resize(0);
    hash.Reserve(HashSize, HashSize);
    for (int32_t i = 0; i < HashSize; i++)
      hash.Add(_dataToHash[i]);
  }
}

RefString FileSignatureAnswerMessage::GetDataFileName() const
{
  int32_t start = _version == 1 ? 20 : _version == 2 ? 40 : -1;
  int32_t size = _dataToHash.Size();
  if (start < 0 || size <= start || _dataToHash[start] == 0)
    return RefString();
  int32_t end = start;
  while (end < size && _dataToHash[end] != 0)
    end++;
  return RefString::FromChars(reinterpret_cast<const char *>(_dataToHash.Data() + start), end - start);
}

bool InstallSignatureMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NMTAcceptedKey, NetworkMessageAcceptedKey::Row());
  ok &= InstallMessageType(NMTAdditionalSignedFiles, NetworkMessageAdditionalSignedFiles::Row());
  ok &= InstallMessageType(NMTDataSignatureAsk, NetworkMessageDataSignatureAsk::Row());
  ok &= InstallMessageType(NMTDataSignatureAnswer, NetworkMessageDataSignatureAnswer::Row());
  ok &= InstallMessageType(NMTHackedData, NetworkMessageHackedData::Row());
  ok &= InstallMessageType(NMTFileSignatureAsk, NetworkMessageFileSignatureAsk::Row());
  ok &= InstallMessageType(NMTFileSignatureAnswer, NetworkMessageFileSignatureAnswer::Row());
  ok &= InstallMessageType(NMTIntegrityQuestion, NetworkMessageIntegrityQuestion::Row());
  ok &= InstallMessageType(NMTIntegrityAnswer, NetworkMessageIntegrityAnswer::Row());
  return ok;
}
