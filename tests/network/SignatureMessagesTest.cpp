#include "network/formats/SignatureMessages.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/SessionMessages.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

RawBytes SignatureMessagesTestBytes(std::initializer_list<uint8_t> bytes)
{
  RawBytes result;
  for (uint8_t byte : bytes)
    result.Add(byte);
  return result;
}

// Fills the three signature buffers with one, two and three bytes of their own number.
template <class Answer> void SignatureMessagesTestFill(Answer &answer, int32_t version, int32_t level)
{
  answer._version = version;
  answer._level = level;
  answer._signatures[0] = SignatureMessagesTestBytes({1});
  answer._signatures[1] = SignatureMessagesTestBytes({2, 2});
  answer._signatures[2] = SignatureMessagesTestBytes({3, 3, 3});
}

// The signature buffer chosen by version and level: which one is sent (-1: none, the item
// keeps its empty default) and which one a receiver fills (-1: none keeps anything).
struct SignatureMessagesTestCase
{
  int32_t version, level;
  int32_t sentFrom, receivedInto;
};

const SignatureMessagesTestCase SignatureMessagesTestCases[] = {
    {1, 0, 0, 0},   {1, 2, 0, 0},   {1, -4, 0, 0}, // version 1 ignores the level
    {2, 0, 1, 1},   {2, 1, 1, 1},   {2, 2, 2, 1},  // level 2 arrives where levels 0 and 1 do
    {2, -1, -1, -1}, {2, 3, -1, -1}, {0, 0, -1, -1}, {3, 1, -1, -1},
};

template <class Answer, class Data> void SignatureMessagesTestTable(RoundTripSession &scope)
{
  for (const SignatureMessagesTestCase &c : SignatureMessagesTestCases)
  {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " level " << c.level);
    Answer sent;
    SignatureMessagesTestFill(sent, c.version, c.level);
    Ref<NetworkMessage> data = scope.Decode(scope.Send(sent));
    ASSERT_TRUE(data);
    const RawBytes &signature = static_cast<Data &>(*data)._signature;
    if (c.sentFrom < 0)
      EXPECT_EQ(signature.Size(), 0);
    else
      EXPECT_EQ(signature.Size(), c.sentFrom + 1);

    // The receiver's buffers hold a marker; only the chosen one takes the signature.
    Answer got;
    for (RawBytes &buffer : got._signatures)
      buffer = SignatureMessagesTestBytes({0xEE});
    static_cast<Data &>(*data)._signature = SignatureMessagesTestBytes({7, 7, 7, 7});
    ASSERT_EQ(scope._client.ReceiveMsg(got, *data), 0);
    EXPECT_EQ(got._version, c.version);
    EXPECT_EQ(got._level, c.level);
    for (int32_t i = 0; i < 3; i++)
      EXPECT_EQ(got._signatures[i].Size(), i == c.receivedInto ? 4 : 1) << "buffer " << i;
  }
}

} // namespace

TEST(SignatureMessagesTest, AnswersChooseTheirSignatureBufferByVersionAndLevel)
{
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  RoundTripObjects noObjects;
  RoundTripSession scope(noObjects);
  ASSERT_TRUE(scope.Ready());
  {
    SCOPED_TRACE("data signature answer");
    SignatureMessagesTestTable<DataSignatureAnswerMessage, NetworkMessageDataSignatureAnswer>(scope);
  }
  {
    SCOPED_TRACE("file signature answer");
    SignatureMessagesTestTable<FileSignatureAnswerMessage, NetworkMessageFileSignatureAnswer>(scope);
  }

  // Defaults: "index" -1 in one signed varint byte, "version" 1.
  NetworkMessageFormat &answer = *GetMessageFormat(NMTDataSignatureAnswer);
  EXPECT_EQ(*answer.Specs(0).GetInt(), -1);
  EXPECT_EQ(answer.GetItem(0).specs.GetCompression(), CompSigned);
  NetworkMessageFormat &file = *GetMessageFormat(NMTFileSignatureAnswer);
  EXPECT_TRUE(file.GetItem(file.NItems() - 1).name == "index");
  EXPECT_EQ(*file.Specs(file.FindItem("version")).GetInt(), 1);
}

TEST(SignatureMessagesTest, FileSignatureHashIsTheFirstTwentyBytesOfLongerData)
{
  struct Case
  {
    int32_t version, size;
    int32_t hashSize; // -1: the buffer is left as it was
  };
  const Case cases[] = {{1, 20, -1}, {1, 21, 20}, {2, 40, -1}, {2, 41, 20}, {3, 100, -1}};
  for (const Case &c : cases)
  {
    FileSignatureAnswerMessage answer;
    answer._version = c.version;
    for (int32_t i = 0; i < c.size; i++)
      answer._dataToHash.Add(uint8_t(i + 1));
    RawBytes hash = SignatureMessagesTestBytes({0xEE});
    answer.GetHash(hash);
    if (c.hashSize < 0)
    {
      ASSERT_EQ(hash.Size(), 1) << c.version << " " << c.size;
      continue;
    }
    ASSERT_EQ(hash.Size(), 20);
    EXPECT_EQ(hash[0], 1);
    EXPECT_EQ(hash[19], 20);
  }
}

TEST(SignatureMessagesTest, KeysAndFileListsMoveThroughTheCallersRecords)
{
  CaptureAppFrame capture;
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  RoundTripObjects noObjects;
  RoundTripSession scope(noObjects);
  ASSERT_TRUE(scope.Ready());

  // The received key replaces the record's content by a block of the received length.
  PublicKey key;
  key._name = "vexa";
  key._content = SignatureMessagesTestBytes({1, 2, 3, 4, 5});
  AcceptedKeyMessage sent(&key);
  for (int32_t before : {0, 2, 64})
  {
    PublicKey got;
    got._name = "old";
    for (int32_t i = 0; i < before; i++)
      got._content.Add(0xEE);
    AcceptedKeyMessage received(&got);
    ASSERT_EQ(scope.RoundTrip(sent, received), 0);
    EXPECT_TRUE(got._name == "vexa");
    EXPECT_TRUE(got.IsSameKey(key._name, key._content)) << before;
  }
  // Without a record nothing is sent, and nothing is received.
  AcceptedKeyMessage none;
  EXPECT_EQ(scope._server.SendMsg(RoundTripSession::ClientPlayer, &none, SendGuaranteed), -1);
  Ref<NetworkMessage> data = scope.Decode(scope.Send(sent));
  ASSERT_TRUE(data);
  EXPECT_EQ(scope._client.ReceiveMsg(none, *data), -1);

  StringArray files;
  files.Add(RefString("addons\\a.pbo"));
  files.Add(RefString("addons\\b.pbo"));
  AdditionalSignedFilesMessage list(&files);
  StringArray got;
  got.Add(RefString("x"));
  got.Add(RefString("y"));
  got.Add(RefString("z"));
  AdditionalSignedFilesMessage received(&got);
  ASSERT_EQ(scope.RoundTrip(list, received), 0);
  ASSERT_EQ(got.Size(), 2);
  EXPECT_TRUE(got[1] == "addons\\b.pbo");
  AdditionalSignedFilesMessage noList;
  EXPECT_EQ(scope._server.SendMsg(RoundTripSession::ClientPlayer, &noList, SendGuaranteed), -1);
  for (int32_t messageClass : {NMCCreate, NMCUpdateGeneric, NMCUpdatePosition})
  {
    EXPECT_EQ(list.GetMessageType(messageClass), NMTAdditionalSignedFiles);
    EXPECT_EQ(sent.GetMessageType(messageClass), NMTAcceptedKey);
  }
}

TEST(SignatureMessagesTest, EveryCheckAndFileListTypeBindsItsItemsInMemberOrder)
{
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  struct Case
  {
    int32_t type;
    const char *items; // in the order of the data class's members
  };
  const Case cases[] = {
      {NMTNetworkCommand, "type content"},
      {NMTIntegrityQuestion, "id type name offset size"},
      {NMTIntegrityAnswer, "id type answer"},
      {NMTAdditionalSignedFiles, "list"},
      {NMTDataSignatureAsk, "index level"},
      {NMTDataSignatureAnswer, "index filename keyName keyContent signature hash version level"},
      {NMTHackedData, "type filename"},
      {NMTCustomFile, "dst crc len"},
      {NMTDeleteCustomFiles, "list"},
      {NMTFileSignatureAsk, "file level"},
      {NMTFileSignatureAnswer, "fileName keyName keyContent signature dataToHash version level index"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(MessageTypeName(c.type));
    const NetworkMessageFormat &format = *GetMessageFormat(c.type);
    ExpectFormatItems(format, c.items);
    for (int32_t i = 1; i < format.NItems(); i++)
      EXPECT_LT(format.GetItem(i - 1).offset, format.GetItem(i).offset) << format.GetItem(i).name.Text();
  }

  // The file lists: string arrays without compression whose default is empty; an empty
  // list of deleted players travels as an empty array.
  for (int32_t type : {NMTAdditionalSignedFiles, NMTDeleteCustomFiles})
  {
    const NetworkFormatItem &list = GetMessageFormat(type)->GetItem(0);
    EXPECT_EQ(list.specs.GetType(), DataStringArray);
    EXPECT_EQ(list.specs.GetCompression(), CompNone);
  }
  RoundTripObjects noObjects;
  RoundTripSession scope(noObjects);
  ASSERT_TRUE(scope.Ready());
  NetworkMessageDeleteCustomFiles none;
  Ref<NetworkMessage> decoded = scope.Decode(scope.Encode(none, NMTDeleteCustomFiles));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(static_cast<NetworkMessageDeleteCustomFiles &>(*decoded)._list.Size(), 0);
  NetworkMessageDeleteCustomFiles names;
  names._list.Add(RefString("Miller"));
  decoded = scope.Decode(scope.Encode(names, NMTDeleteCustomFiles));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(static_cast<NetworkMessageDeleteCustomFiles &>(*decoded)._list.Size(), 1);
  EXPECT_TRUE(static_cast<NetworkMessageDeleteCustomFiles &>(*decoded)._list[0] == "Miller");
}

TEST(SignatureMessagesTest, PlainCheckMessagesCopyEveryMemberBothWays)
{
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  RoundTripObjects noObjects;
  RoundTripSession scope(noObjects);
  ASSERT_TRUE(scope.Ready());
  const RoundTripCase cases[] = {
      {NMTNetworkCommand, [] { return std::make_unique<NetworkCommandMessage>(); }},
      {NMTIntegrityQuestion, [] { return std::make_unique<IntegrityQuestionMessage>(); }},
      {NMTIntegrityAnswer, [] { return std::make_unique<IntegrityAnswerMessage>(); }},
      {NMTDataSignatureAsk, [] { return std::make_unique<DataSignatureAskMessage>(); }},
      {NMTHackedData, [] { return std::make_unique<HackedDataMessage>(); }},
      {NMTFileSignatureAsk, [] { return std::make_unique<FileSignatureAskMessage>(); }},
  };
  for (const RoundTripCase &c : cases)
    scope.Run(c, NetworkId{0, 0}, {});

  // A custom-file entry carries dst, crc and len; its source stays with the sender.
  NetworkMessageCustomFile data;
  CustomFileInfo sent;
  sent._src = "Tmp2302\\players\\miller\\face.paa";
  sent._dst = "$\\players\\miller\\face.paa";
  sent._crc = int32_t(0xFC891918u);
  sent._len = 463;
  NetworkMessageContext context;
  context._message = &data;
  context._sending = true;
  ASSERT_EQ(sent.TransferMsg(context), 0);
  CustomFileInfo got;
  context._sending = false;
  ASSERT_EQ(got.TransferMsg(context), 0);
  EXPECT_TRUE(got._dst == sent._dst);
  EXPECT_EQ(got._crc, sent._crc);
  EXPECT_EQ(got._len, 463);
  EXPECT_TRUE(got._src.IsEmpty());
  EXPECT_EQ(got.GetMessageType(NMCCreate), NMTCustomFile);
}
