// The message data classes and message objects with which the server hands out accepted
// public keys and further files to sign, asks for the signatures of data banks and files,
// receives the answers, hears of data that failed a check, and asks and answers the
// questions of integrity investigations. The checks themselves belong to the file system
// and the server.
#pragma once

#include "files/DataSignature.h"
#include "network/formats/MessageItems.h"
#include "network/formats/NetworkMessage.h"
#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

// The message types of these classes.
constexpr int32_t NMTIntegrityQuestion = 116;
constexpr int32_t NMTIntegrityAnswer = 117;
constexpr int32_t NMTAcceptedKey = 184;
constexpr int32_t NMTAdditionalSignedFiles = 185;
constexpr int32_t NMTDataSignatureAsk = 186;
constexpr int32_t NMTDataSignatureAnswer = 187;
constexpr int32_t NMTHackedData = 188;
constexpr int32_t NMTFileSignatureAsk = 240;
constexpr int32_t NMTFileSignatureAnswer = 241;

// Type 184: a public key for data signatures: its name and content.
class NetworkMessageAcceptedKey : public NetworkMessageItems<NetworkMessageAcceptedKey, NMTAcceptedKey>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  RefString _name;
  RawBytes _content;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAcceptedKey;
    v("name", &C::_name, DataString, CompNone);
    v("content", &C::_content, DataRawBytes, CompNone);
  }
};

// Type 185: further files whose signatures the server checks.
class NetworkMessageAdditionalSignedFiles
    : public NetworkMessageItems<NetworkMessageAdditionalSignedFiles, NMTAdditionalSignedFiles>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  StringArray _list;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAdditionalSignedFiles;
    v("list", &C::_list, DataStringArray, CompNone);
  }
};

// Type 186: asks for the signature of the data file with the given index at a check level.
class NetworkMessageDataSignatureAsk
    : public NetworkMessageItems<NetworkMessageDataSignatureAsk, NMTDataSignatureAsk>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _index = 0;
  int32_t _level = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageDataSignatureAsk;
    v("index", &C::_index, DataInteger, CompSigned, -1);
    v("level", &C::_level, DataInteger, CompUnsigned);
  }
};

// Type 187: the answer to type 186: the file, the key, the signature, the hash, the signature version and the check level.
class NetworkMessageDataSignatureAnswer
    : public NetworkMessageItems<NetworkMessageDataSignatureAnswer, NMTDataSignatureAnswer>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _index = 0;
  RefString _filename;
  RefString _keyName;
  RawBytes _keyContent;
  RawBytes _signature;
  RawBytes _hash;
  int32_t _version = 0;
  int32_t _level = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageDataSignatureAnswer;
    v("index", &C::_index, DataInteger, CompSigned, -1);
    v("filename", &C::_filename, DataString, CompNone);
    v("keyName", &C::_keyName, DataString, CompNone);
    v("keyContent", &C::_keyContent, DataRawBytes, CompNone);
    v("signature", &C::_signature, DataRawBytes, CompNone);
    v("hash", &C::_hash, DataRawBytes, CompNone);
    v("version", &C::_version, DataInteger, CompUnsigned, 1);
    v("level", &C::_level, DataInteger, CompUnsigned);
  }
};

// Type 188: reports data that failed a check: a numbered kind and the file name.
class NetworkMessageHackedData : public NetworkMessageItems<NetworkMessageHackedData, NMTHackedData>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _type = 0;
  RefString _filename;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageHackedData;
    v("type", &C::_type, DataInteger, CompUnsigned);
    v("filename", &C::_filename, DataString, CompNone);
  }
};

// Type 240: asks for the signature of a named file at a check level.
class NetworkMessageFileSignatureAsk
    : public NetworkMessageItems<NetworkMessageFileSignatureAsk, NMTFileSignatureAsk>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  RefString _file;
  int32_t _level = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageFileSignatureAsk;
    v("file", &C::_file, DataString, CompNone);
    v("level", &C::_level, DataInteger, CompUnsigned);
  }
};

// Type 241: the answer to type 240: the file, the key, the signature, the data to hash, the signature version, the check level and an index.
class NetworkMessageFileSignatureAnswer
    : public NetworkMessageItems<NetworkMessageFileSignatureAnswer, NMTFileSignatureAnswer>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  RefString _fileName;
  RefString _keyName;
  RawBytes _keyContent;
  RawBytes _signature;
  RawBytes _dataToHash;
  int32_t _version = 0;
  int32_t _level = 0;
  int32_t _index = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageFileSignatureAnswer;
    v("fileName", &C::_fileName, DataString, CompNone);
    v("keyName", &C::_keyName, DataString, CompNone);
    v("keyContent", &C::_keyContent, DataRawBytes, CompNone);
    v("signature", &C::_signature, DataRawBytes, CompNone);
    v("dataToHash", &C::_dataToHash, DataRawBytes, CompNone);
    v("version", &C::_version, DataInteger, CompUnsigned, 1);
    v("level", &C::_level, DataInteger, CompUnsigned);
    v("index", &C::_index, DataInteger, CompSigned, -1);
  }
};

// Type 116: a question of an integrity investigation: its id and kind, a name, and the range it asks about.
class NetworkMessageIntegrityQuestion
    : public NetworkMessageItems<NetworkMessageIntegrityQuestion, NMTIntegrityQuestion>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _id = 0;
  int32_t _type = 0;
  RefString _name;
  int32_t _offset = 0;
  int32_t _size = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageIntegrityQuestion;
    v("id", &C::_id, DataInteger, CompUnsigned);
    v("type", &C::_type, DataInteger, CompUnsigned);
    v("name", &C::_name, DataString, CompNone);
    v("offset", &C::_offset, DataInteger, CompUnsigned);
    v("size", &C::_size, DataInteger, CompUnsigned);
  }
};

// Type 117: the answer to type 116: the question's id and kind, and the answer value.
class NetworkMessageIntegrityAnswer
    : public NetworkMessageItems<NetworkMessageIntegrityAnswer, NMTIntegrityAnswer>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _id = 0;
  int32_t _type = 0;
  int32_t _answer = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageIntegrityAnswer;
    v("id", &C::_id, DataInteger, CompUnsigned);
    v("type", &C::_type, DataInteger, CompUnsigned);
    v("answer", &C::_answer, DataInteger, CompNone);
  }
};

// Type 186: asks for the signature of the data file with the given index at a check level.
class DataSignatureAskMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTDataSignatureAsk; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _index = 0;
  int32_t _level = 0;
};

// Type 188: reports data that failed a check: a numbered kind and the file name.
class HackedDataMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTHackedData; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _type = 0;
  RefString _filename;
};

// Type 240: asks for the signature of a named file at a check level.
class FileSignatureAskMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTFileSignatureAsk; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _file;
  int32_t _level = 0;
};

// Type 116: a question of an integrity investigation: its id and kind, a name, and the range it asks about.
class IntegrityQuestionMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTIntegrityQuestion; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _id = 0;
  int32_t _type = 0;
  RefString _name;
  int32_t _offset = 0;
  int32_t _size = 0;
};

// Type 117: the answer to type 116: the question's id and kind, and the answer value.
class IntegrityAnswerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTIntegrityAnswer; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _id = 0;
  int32_t _type = 0;
  int32_t _answer = 0;
};

// Type 184: an accepted public key, moved through the caller's key record: sending reads
// its name and content, receiving replaces them (the content by a block of the received
// length). Without a record the transfer fails.
class AcceptedKeyMessage : public NetworkSimpleObject
{
public:
  explicit AcceptedKeyMessage(PublicKey *key = nullptr) : _key(key) {}
  int32_t GetMessageType(int32_t) const override { return NMTAcceptedKey; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  PublicKey *_key; // the caller's record, not owned
};

// Type 185: the further files to sign, moved through the caller's string array. Without an
// array the transfer fails.
class AdditionalSignedFilesMessage : public NetworkSimpleObject
{
public:
  explicit AdditionalSignedFilesMessage(StringArray *list = nullptr) : _list(list) {}
  int32_t GetMessageType(int32_t) const override { return NMTAdditionalSignedFiles; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  StringArray *_list; // the caller's array, not owned
};

// The signature buffers of an answer: the version-1 signature, the version-2 signature for
// levels 0 and 1, and the version-2 signature for level 2. The one that travels in the
// message's single "signature" item is chosen by the answer's version and level; none
// (nullptr) for other versions and levels.
RawBytes *SignatureAnswerBuffer(RawBytes (&signatures)[3], int32_t version, int32_t level, bool sending);

// Type 187: the answer to a data-signature question.
class DataSignatureAnswerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTDataSignatureAnswer; }
  // The members in this order; version and level come before the signature they choose.
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _index = 0;
  RefString _filename;
  RefString _keyName;
  RawBytes _keyContent;
  int32_t _version = 0;
  int32_t _level = 0;
  RawBytes _signatures[3]; // see SignatureAnswerBuffer
  RawBytes _hash;
};

// Type 241: the answer to a file-signature question.
class FileSignatureAnswerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTFileSignatureAnswer; }
  // The members in this order; version and level come before the signature they choose.
  int32_t TransferMsg(NetworkMessageContext &context) override;
  // The hash the answer's data holds: the first 20 bytes of dataToHash when it holds more
  // than 20 (version 1) or more than 40 bytes (version 2); otherwise hash is left as it is.
  void GetHash(RawBytes &hash) const;
  // The file name that follows the hash in dataToHash (from byte 20 in version 1, byte 40
  // in version 2, up to the first zero byte); empty when none follows or the version is
  // another.
  RefString GetDataFileName() const;

  RefString _fileName;
  RefString _keyName;
  RawBytes _keyContent;
  RawBytes _dataToHash;
  int32_t _version = 0;
  int32_t _level = 0;
  int32_t _index = 0;
  RawBytes _signatures[3]; // see SignatureAnswerBuffer
};

// Installs the rows of these message types into the registry (before it is built).
bool InstallSignatureMessageTypes();
