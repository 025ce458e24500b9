#include "network/formats/SignatureMessages.h"

#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

NetworkMessageFormat &NetworkMessageAcceptedKey::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("name", DataString, CompNone);
  format.AddItem("content", DataRawBytes, CompNone);
  return format;
}

void NetworkMessageAcceptedKey::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("name", &NetworkMessageAcceptedKey::_name);
  format.Bind("content", &NetworkMessageAcceptedKey::_content);
}

NetworkMessage *NetworkMessageAcceptedKey::New(int32_t) { return new NetworkMessageAcceptedKey(); }

NetworkMessageFormat &NetworkMessageAdditionalSignedFiles::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("list", DataStringArray, CompNone);
  return format;
}

void NetworkMessageAdditionalSignedFiles::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("list", &NetworkMessageAdditionalSignedFiles::_list);
}

NetworkMessage *NetworkMessageAdditionalSignedFiles::New(int32_t) { return new NetworkMessageAdditionalSignedFiles(); }

NetworkMessageFormat &NetworkMessageDataSignatureAsk::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  *format.Specs(format.AddItem("index", DataInteger, CompSigned)).GetInt() = -1;
  format.AddItem("level", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageDataSignatureAsk::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("index", &NetworkMessageDataSignatureAsk::_index);
  format.Bind("level", &NetworkMessageDataSignatureAsk::_level);
}

NetworkMessage *NetworkMessageDataSignatureAsk::New(int32_t) { return new NetworkMessageDataSignatureAsk(); }

NetworkMessageFormat &NetworkMessageDataSignatureAnswer::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  *format.Specs(format.AddItem("index", DataInteger, CompSigned)).GetInt() = -1;
  format.AddItem("filename", DataString, CompNone);
  format.AddItem("keyName", DataString, CompNone);
  format.AddItem("keyContent", DataRawBytes, CompNone);
  format.AddItem("signature", DataRawBytes, CompNone);
  format.AddItem("hash", DataRawBytes, CompNone);
  *format.Specs(format.AddItem("version", DataInteger, CompUnsigned)).GetInt() = 1;
  format.AddItem("level", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageDataSignatureAnswer::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("index", &NetworkMessageDataSignatureAnswer::_index);
  format.Bind("filename", &NetworkMessageDataSignatureAnswer::_filename);
  format.Bind("keyName", &NetworkMessageDataSignatureAnswer::_keyName);
  format.Bind("keyContent", &NetworkMessageDataSignatureAnswer::_keyContent);
  format.Bind("signature", &NetworkMessageDataSignatureAnswer::_signature);
  format.Bind("hash", &NetworkMessageDataSignatureAnswer::_hash);
  format.Bind("version", &NetworkMessageDataSignatureAnswer::_version);
  format.Bind("level", &NetworkMessageDataSignatureAnswer::_level);
}

NetworkMessage *NetworkMessageDataSignatureAnswer::New(int32_t) { return new NetworkMessageDataSignatureAnswer(); }

NetworkMessageFormat &NetworkMessageHackedData::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("type", DataInteger, CompUnsigned);
  format.AddItem("filename", DataString, CompNone);
  return format;
}

void NetworkMessageHackedData::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("type", &NetworkMessageHackedData::_type);
  format.Bind("filename", &NetworkMessageHackedData::_filename);
}

NetworkMessage *NetworkMessageHackedData::New(int32_t) { return new NetworkMessageHackedData(); }

NetworkMessageFormat &NetworkMessageFileSignatureAsk::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("file", DataString, CompNone);
  format.AddItem("level", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageFileSignatureAsk::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("file", &NetworkMessageFileSignatureAsk::_file);
  format.Bind("level", &NetworkMessageFileSignatureAsk::_level);
}

NetworkMessage *NetworkMessageFileSignatureAsk::New(int32_t) { return new NetworkMessageFileSignatureAsk(); }

NetworkMessageFormat &NetworkMessageFileSignatureAnswer::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("fileName", DataString, CompNone);
  format.AddItem("keyName", DataString, CompNone);
  format.AddItem("keyContent", DataRawBytes, CompNone);
  format.AddItem("signature", DataRawBytes, CompNone);
  format.AddItem("dataToHash", DataRawBytes, CompNone);
  *format.Specs(format.AddItem("version", DataInteger, CompUnsigned)).GetInt() = 1;
  format.AddItem("level", DataInteger, CompUnsigned);
  *format.Specs(format.AddItem("index", DataInteger, CompSigned)).GetInt() = -1;
  return format;
}

void NetworkMessageFileSignatureAnswer::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("fileName", &NetworkMessageFileSignatureAnswer::_fileName);
  format.Bind("keyName", &NetworkMessageFileSignatureAnswer::_keyName);
  format.Bind("keyContent", &NetworkMessageFileSignatureAnswer::_keyContent);
  format.Bind("signature", &NetworkMessageFileSignatureAnswer::_signature);
  format.Bind("dataToHash", &NetworkMessageFileSignatureAnswer::_dataToHash);
  format.Bind("version", &NetworkMessageFileSignatureAnswer::_version);
  format.Bind("level", &NetworkMessageFileSignatureAnswer::_level);
  format.Bind("index", &NetworkMessageFileSignatureAnswer::_index);
}

NetworkMessage *NetworkMessageFileSignatureAnswer::New(int32_t) { return new NetworkMessageFileSignatureAnswer(); }

NetworkMessageFormat &NetworkMessageIntegrityQuestion::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("id", DataInteger, CompUnsigned);
  format.AddItem("type", DataInteger, CompUnsigned);
  format.AddItem("name", DataString, CompNone);
  format.AddItem("offset", DataInteger, CompUnsigned);
  format.AddItem("size", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageIntegrityQuestion::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("id", &NetworkMessageIntegrityQuestion::_id);
  format.Bind("type", &NetworkMessageIntegrityQuestion::_type);
  format.Bind("name", &NetworkMessageIntegrityQuestion::_name);
  format.Bind("offset", &NetworkMessageIntegrityQuestion::_offset);
  format.Bind("size", &NetworkMessageIntegrityQuestion::_size);
}

NetworkMessage *NetworkMessageIntegrityQuestion::New(int32_t) { return new NetworkMessageIntegrityQuestion(); }

NetworkMessageFormat &NetworkMessageIntegrityAnswer::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("id", DataInteger, CompUnsigned);
  format.AddItem("type", DataInteger, CompUnsigned);
  format.AddItem("answer", DataInteger, CompNone);
  return format;
}

void NetworkMessageIntegrityAnswer::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("id", &NetworkMessageIntegrityAnswer::_id);
  format.Bind("type", &NetworkMessageIntegrityAnswer::_type);
  format.Bind("answer", &NetworkMessageIntegrityAnswer::_answer);
}

NetworkMessage *NetworkMessageIntegrityAnswer::New(int32_t) { return new NetworkMessageIntegrityAnswer(); }

int32_t DataSignatureAskMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageDataSignatureAsk>(context);
  if (!data)
    return -1;
  TransferValue(context, _index, data->_index);
  TransferValue(context, _level, data->_level);
  return 0;
}

int32_t HackedDataMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageHackedData>(context);
  if (!data)
    return -1;
  TransferValue(context, _type, data->_type);
  TransferValue(context, _filename, data->_filename);
  return 0;
}

int32_t FileSignatureAskMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageFileSignatureAsk>(context);
  if (!data)
    return -1;
  TransferValue(context, _file, data->_file);
  TransferValue(context, _level, data->_level);
  return 0;
}

int32_t IntegrityQuestionMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageIntegrityQuestion>(context);
  if (!data)
    return -1;
  TransferValue(context, _id, data->_id);
  TransferValue(context, _type, data->_type);
  TransferValue(context, _name, data->_name);
  TransferValue(context, _offset, data->_offset);
  TransferValue(context, _size, data->_size);
  return 0;
}

int32_t IntegrityAnswerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageIntegrityAnswer>(context);
  if (!data)
    return -1;
  TransferValue(context, _id, data->_id);
  TransferValue(context, _type, data->_type);
  TransferValue(context, _answer, data->_answer);
  return 0;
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

bool InstallSignatureMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NMTAcceptedKey, {NetworkMessageAcceptedKey::CreateFormat, NMCCreate, NetworkMessageAcceptedKey::BindFormat, NetworkMessageAcceptedKey::New});
  ok &= InstallMessageType(NMTAdditionalSignedFiles, {NetworkMessageAdditionalSignedFiles::CreateFormat, NMCCreate, NetworkMessageAdditionalSignedFiles::BindFormat, NetworkMessageAdditionalSignedFiles::New});
  ok &= InstallMessageType(NMTDataSignatureAsk, {NetworkMessageDataSignatureAsk::CreateFormat, NMCCreate, NetworkMessageDataSignatureAsk::BindFormat, NetworkMessageDataSignatureAsk::New});
  ok &= InstallMessageType(NMTDataSignatureAnswer, {NetworkMessageDataSignatureAnswer::CreateFormat, NMCCreate, NetworkMessageDataSignatureAnswer::BindFormat, NetworkMessageDataSignatureAnswer::New});
  ok &= InstallMessageType(NMTHackedData, {NetworkMessageHackedData::CreateFormat, NMCCreate, NetworkMessageHackedData::BindFormat, NetworkMessageHackedData::New});
  ok &= InstallMessageType(NMTFileSignatureAsk, {NetworkMessageFileSignatureAsk::CreateFormat, NMCCreate, NetworkMessageFileSignatureAsk::BindFormat, NetworkMessageFileSignatureAsk::New});
  ok &= InstallMessageType(NMTFileSignatureAnswer, {NetworkMessageFileSignatureAnswer::CreateFormat, NMCCreate, NetworkMessageFileSignatureAnswer::BindFormat, NetworkMessageFileSignatureAnswer::New});
  ok &= InstallMessageType(NMTIntegrityQuestion, {NetworkMessageIntegrityQuestion::CreateFormat, NMCCreate, NetworkMessageIntegrityQuestion::BindFormat, NetworkMessageIntegrityQuestion::New});
  ok &= InstallMessageType(NMTIntegrityAnswer, {NetworkMessageIntegrityAnswer::CreateFormat, NMCCreate, NetworkMessageIntegrityAnswer::BindFormat, NetworkMessageIntegrityAnswer::New});
  return ok;
}
