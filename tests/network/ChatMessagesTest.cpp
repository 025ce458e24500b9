#include "network/formats/ChatMessages.h"
#include "ai/AIGroup.h"
#include "app/MessageTypeOwners.h"
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "mission/ArcadeMarkerInfo.h"
#include "network/NetworkClient.h"
#include "objects/Entity.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MessageBuffer.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SoundVoiceMessages.h"
#include "network/formats/VariableMessages.h"
#include "objects/Object.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ChatMessagesTestFile
{

// A brain with a network identity and a name for log lines.
class ChatMessagesTestBrain : public AIBrain
{
public:
  ChatMessagesTestBrain(NetworkId id, const char *name) : _name(name) { SetNetworkId(id); }
  RefString GetLogName() const override { return _name; }

private:
  RefString _name;
};

// A group and a world object with network identities.
Ref<AIGroup> ChatMessagesTestGroup(NetworkId id)
{
  Ref<AIGroup> group = new AIGroup();
  group->SetNetworkId(id);
  return group;
}
Ref<Object> ChatMessagesTestThing(NetworkId id)
{
  Ref<Object> thing = new Entity();
  thing->SetNetworkId(id);
  return thing;
}

// The registry, the objects the messages name, and a server and a client that received
// its formats, at network time 7000.
struct ChatMessagesTestWorld
{
  RoundTripRegistry registry;
  Ref<ChatMessagesTestBrain> brain = new ChatMessagesTestBrain({2, 11}, "brain");
  Ref<ChatMessagesTestBrain> other = new ChatMessagesTestBrain({2, 12}, "other");
  Ref<AIGroup> group = ChatMessagesTestGroup({3, 40});
  Ref<Object> thing = ChatMessagesTestThing({2, 13});
  RoundTripObjects objects;
  RoundTripSession session{objects};

  ChatMessagesTestWorld()
  {
    objects.objects = {brain.GetRef(), other.GetRef(), group.GetRef(), thing.GetRef()};
    SetGlobalNetworkTime(7000);
  }
  ~ChatMessagesTestWorld() { SetGlobalNetworkTime(0); }
};

// The bytes of a message of type at the session's time whose items put writes.
std::vector<uint8_t> Expected(int32_t type, const std::function<void(MessageBuffer &)> &put)
{
  MessageBuffer buffer;
  buffer.PutVarUInt(uint32_t(type));
  buffer.PutU32(7000);
  put(buffer);
  return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

RawBytes Bytes(std::initializer_list<uint8_t> bytes)
{
  RawBytes out;
  for (uint8_t byte : bytes)
    out.Add(byte);
  return out;
}

// One class of the table: a filled object and an empty one.
struct Row
{
  int32_t type;
  std::function<std::unique_ptr<NetworkSimpleObject>(ChatMessagesTestWorld &)> filled;
  std::function<std::unique_ptr<NetworkSimpleObject>()> empty;
};

template <class T> Row MakeRow(int32_t type, std::function<void(T &, ChatMessagesTestWorld &)> fill)
{
  return {type,
          [fill](ChatMessagesTestWorld &world)
          {
            auto object = std::make_unique<T>();
            fill(*object, world);
            return std::unique_ptr<NetworkSimpleObject>(std::move(object));
          },
          [] { return std::unique_ptr<NetworkSimpleObject>(std::make_unique<T>()); }};
}

void FillMarker(ArcadeMarkerInfo &marker)
{
  marker._position = Vector3P(1200.5f, 14, 3400.25f);
  marker._name = "respawn_west";
  marker._text = "Base";
  marker._markerType = MarkerEllipse;
  marker._type = "Flag";
  marker._colorName = "ColorBlue";
  marker._alpha = 0;
  marker._fillName = "Cross";
  marker._a = 150;
  marker._b = 75;
  marker._angle = 30;
  marker._drawBorder = true;
}

std::vector<Row> Rows()
{
  return {
      MakeRow<PublicVariableMessage>(10,
                                     [](PublicVariableMessage &m, ChatMessagesTestWorld &)
                                     {
                                       m._name = "score";
                                       m._value = Bytes({1, 2, 250});
                                     }),
      MakeRow<TeamMemberSetVariableMessage>(11,
                                            [](TeamMemberSetVariableMessage &m, ChatMessagesTestWorld &)
                                            {
                                              m._id = 33;
                                              m._creator = 2;
                                              m._name = "task";
                                              m._value = Bytes({9});
                                            }),
      MakeRow<ChatMessage>(12,
                           [](ChatMessage &m, ChatMessagesTestWorld &s)
                           {
                             m._channel = -3;
                             m._sender = s.brain.GetRef();
                             m._units.Add(s.other.GetRef());
                             m._units.Add(nullptr);
                             m._units.Add(s.brain.GetRef());
                             m._name = "Miller";
                             m._text = "Contact, north";
                           }),
      MakeRow<RadioChatMessage>(13,
                                [](RadioChatMessage &m, ChatMessagesTestWorld &s)
                                {
                                  m._channel = 2;
                                  m._sender = s.brain.GetRef();
                                  m._units.Add(s.other.GetRef());
                                  m._text = "Move";
                                  m._sentence.Add({RefString("move"), 0.5f});
                                  m._sentence.Add({RefString("to"), 0});
                                }),
      MakeRow<RadioChatWaveMessage>(14,
                                    [](RadioChatWaveMessage &m, ChatMessagesTestWorld &s)
                                    {
                                      m._channel = 1;
                                      m._sender = s.other.GetRef();
                                      m._units.Add(s.brain.GetRef());
                                      m._senderName = "Miller";
                                      m._wave = "hello.ogg";
                                    }),
      MakeRow<SetSpeakerMessage>(15,
                                 [](SetSpeakerMessage &m, ChatMessagesTestWorld &)
                                 {
                                   m._player = 9;
                                   m._on = true;
                                   m._creator = 2;
                                   m._id = 11;
                                 }),
      MakeRow<MarkerCreateMessage>(45,
                                   [](MarkerCreateMessage &m, ChatMessagesTestWorld &s)
                                   {
                                     m._channel = 4;
                                     m._sender = s.brain.GetRef();
                                     m._units.Add(s.other.GetRef());
                                     FillMarker(m._marker);
                                   }),
      MakeRow<MarkerDeleteMessage>(46, [](MarkerDeleteMessage &m, ChatMessagesTestWorld &)
                                   { m._name = "respawn_west"; }),
      MakeRow<PlaySoundMessage>(59,
                                [](PlaySoundMessage &m, ChatMessagesTestWorld &)
                                {
                                  m._name = "alarm";
                                  m._position = Vector3P(10.5f, 2, -3);
                                  m._speed = Vector3P(0, -1.25f, 4);
                                  m._volume = 0.75f;
                                  m._frequency = 1.5f;
                                  m._creator = 2;
                                  m._soundId = 300;
                                }),
      MakeRow<SoundStateMessage>(60,
                                 [](SoundStateMessage &m, ChatMessagesTestWorld &)
                                 {
                                   m._state = 2;
                                   m._creator = 2;
                                   m._soundId = 300;
                                 }),
      MakeRow<VoiceOnMessage>(147,
                              [](VoiceOnMessage &m, ChatMessagesTestWorld &)
                              {
                                m._dpnid = -77;
                                m._voiceOn = true;
                              }),
      MakeRow<AskConnectVoiceMessage>(197,
                                      [](AskConnectVoiceMessage &m, ChatMessagesTestWorld &)
                                      {
                                        m._publicAddr = int32_t(0xC0A80001);
                                        m._privateAddr = 0x0A000002;
                                        m._voicePort = 2303;
                                        m._serverAcc = true;
                                        m._verNo = 4;
                                      }),
      MakeRow<ConnectVoiceDirectMessage>(198,
                                         [](ConnectVoiceDirectMessage &m, ChatMessagesTestWorld &)
                                         {
                                           m._dpnid = 12345;
                                           m._addr = 0x7F000001;
                                           m._port = 2304;
                                         }),
      MakeRow<ConnectVoiceNatNegMessage>(199,
                                         [](ConnectVoiceNatNegMessage &m, ChatMessagesTestWorld &)
                                         {
                                           m._dpnid = 12345;
                                           m._cookie = -5;
                                           m._clientIndex = 1;
                                         }),
      MakeRow<KBReactMessage>(218,
                              [](KBReactMessage &m, ChatMessagesTestWorld &s)
                              {
                                m._from = s.brain.GetRef();
                                m._to = s.other.GetRef();
                                m._topic = "briefing";
                                m._message = "askReport";
                                m._arguments.Append()._name = "target";
                                m._arguments.Append()._value = Bytes({4, 5});
                              }),
      MakeRow<ObjectSetVariableMessage>(219,
                                        [](ObjectSetVariableMessage &m, ChatMessagesTestWorld &s)
                                        {
                                          m._object = s.thing.GetRef();
                                          m._name = "fuel";
                                          m._value = Bytes({0, 0, 128, 63});
                                        }),
      MakeRow<GroupSetVariableMessage>(223,
                                       [](GroupSetVariableMessage &m, ChatMessagesTestWorld &s)
                                       {
                                         m._group = s.group.GetRef();
                                         m._name = "mode";
                                         m._value = Bytes({7});
                                       }),
      MakeRow<NatNegResultMessage>(231,
                                   [](NatNegResultMessage &m, ChatMessagesTestWorld &)
                                   {
                                     m._dpnid = 12345;
                                     m._result = true;
                                   }),
      MakeRow<ArcadeMarkerInfo>(165, [](ArcadeMarkerInfo &m, ChatMessagesTestWorld &) { FillMarker(m); }),
  };
}

// Every class answers its type whatever the message class; filled with values other than
// the defaults it is sent by the server, decoded by the client, received into an empty
// object whose links resolve through the client, and sent again to the same bytes.
TEST(ChatMessagesTest, EveryClassRoundTripsBetweenServerAndClient)
{
  CaptureAppFrame capture;
  ChatMessagesTestWorld world;
  ASSERT_TRUE(world.registry.Built() && world.session.Ready());
  for (const Row &row : Rows())
  {
    SCOPED_TRACE(MessageTypeName(row.type));
    std::unique_ptr<NetworkSimpleObject> sent = row.filled(world);
    for (int32_t messageClass : {-1, 0, 1})
      EXPECT_EQ(sent->GetMessageType(messageClass), row.type);

    std::vector<uint8_t> bytes = world.session.Send(*sent);
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<NetworkSimpleObject> blank = row.empty();
    EXPECT_NE(bytes, world.session.Send(*blank));

    std::unique_ptr<NetworkSimpleObject> received = row.empty();
    EXPECT_EQ(world.session.Receive(bytes, *received), 0);
    EXPECT_EQ(world.session.Send(*received), bytes);
  }
  EXPECT_TRUE(capture.Logs().empty()) << capture.Logs()[0];
}

// Links and strong references come back as the client's objects; receivers of an unknown
// id or none are empty, and the strong references keep their objects alive.
TEST(ChatMessagesTest, ChatUnitsAreStrongReferencesToWhatTheClientResolves)
{
  CaptureAppFrame capture;
  ChatMessagesTestWorld world;
  Ref<RoundTripObject> stranger = new RoundTripObject({2, 99}, "stranger");
  ChatMessage sent;
  sent._sender = world.brain.GetRef();
  sent._units.Add(world.other.GetRef());
  sent._units.Add(nullptr);
  sent._units.Add(stranger.GetRef());
  sent._units.Add(world.group.GetRef()); // any class is taken
  std::vector<uint8_t> bytes = world.session.Send(sent);

  ChatMessage received;
  for (int32_t i = 0; i < 6; i++)
    received._units.Add(world.brain.GetRef());
  ASSERT_EQ(world.session.Receive(bytes, received), 0);
  EXPECT_EQ(received._sender.GetLink(), world.brain.GetRef());
  ASSERT_EQ(received._units.Size(), 4);
  EXPECT_EQ(received._units[0].GetRef(), world.other.GetRef());
  EXPECT_EQ(received._units[1].GetRef(), nullptr);
  EXPECT_EQ(received._units[2].GetRef(), nullptr);
  EXPECT_EQ(received._units[3].GetRef(), world.group.GetRef());

  // The client forgets its objects: the message keeps the receivers alive, not the sender.
  ChatMessagesTestBrain *other = world.other.GetRef();
  world.objects.objects.clear();
  world.other = nullptr;
  world.brain = nullptr;
  sent._sender = nullptr;
  sent._units.Clear();
  EXPECT_EQ(received._sender.GetLink(), nullptr);
  EXPECT_EQ(received._units[0].GetRef(), other);
  EXPECT_EQ(other->RefCounter(), 1);

  // An object without network identity travels as its pair and is named in the log.
  Ref<RoundTripObject> local = new RoundTripObject({0, 4}, "local");
  ChatMessage fromLocal;
  fromLocal._units.Add(local.GetRef());
  capture.Clear();
  EXPECT_FALSE(world.session.Send(fromLocal).empty());
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Ref to nonnetwork object local"});
}

// What the wire shows of the formats: the shared head of the chat family, the order of the
// identity pairs, plain-float sound positions and an argument list with an absent element.
TEST(ChatMessagesTest, WireFormsOfTheChatFamilyVariablesAndSounds)
{
  ChatMessagesTestWorld world;

  // Types 12, 13, 14 and 45 begin with the same channel, sender and receivers.
  auto head = [&](MessageBuffer &b)
  {
    b.PutInt(-3, CompSigned);
    b.PutNetworkId({2, 11}, CompNone);
    b.PutVarUInt(2);
    b.PutNetworkId({2, 12}, CompNone);
    b.PutNetworkId({0, 0}, CompNone);
  };
  auto fillHead = [&](auto &m)
  {
    m._channel = -3;
    m._sender = world.brain.GetRef();
    m._units.Add(world.other.GetRef());
    m._units.Add(nullptr);
  };
  ChatMessage chat;
  RadioChatMessage radio;
  RadioChatWaveMessage wave;
  MarkerCreateMessage marker;
  fillHead(chat);
  fillHead(radio);
  fillHead(wave);
  fillHead(marker);
  for (auto [object, type] : std::vector<std::pair<NetworkSimpleObject *, int32_t>>{
           {&chat, 12}, {&radio, 13}, {&wave, 14}, {&marker, 45}})
  {
    std::vector<uint8_t> bytes = world.session.Send(*object);
    std::vector<uint8_t> prefix = Expected(type, head);
    ASSERT_GE(bytes.size(), prefix.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + prefix.size()), prefix) << type;
  }

  // Type 11 names its team member id first; 15 and 60 send the creator first.
  TeamMemberSetVariableMessage member;
  member._id = 300;
  member._creator = 2;
  EXPECT_EQ(world.session.Send(member), Expected(11,
                                                 [](MessageBuffer &b)
                                                 {
                                                   b.PutInt(300, CompUnsigned);
                                                   b.PutInt(2, CompUnsigned);
                                                   b.PutString(RefString(), CompNone);
                                                   b.PutVarUInt(0);
                                                 }));
  SetSpeakerMessage speaker;
  speaker._player = 4;
  speaker._on = true;
  speaker._creator = 2;
  speaker._id = 300;
  EXPECT_EQ(world.session.Send(speaker), Expected(15,
                                                  [](MessageBuffer &b)
                                                  {
                                                    b.PutInt(4, CompNone);
                                                    b.PutBool(true, CompNone);
                                                    b.PutInt(2, CompUnsigned);
                                                    b.PutInt(300, CompUnsigned);
                                                  }));
  SoundStateMessage state;
  state._state = 1;
  state._creator = 2;
  state._soundId = 300;
  EXPECT_EQ(world.session.Send(state), Expected(60,
                                                [](MessageBuffer &b)
                                                {
                                                  b.PutInt(1, CompUnsigned);
                                                  b.PutInt(2, CompUnsigned);
                                                  b.PutInt(300, CompUnsigned);
                                                }));

  // Type 59 sends its position and speed as three plain floats each.
  PlaySoundMessage sound;
  sound._position = Vector3P(1e5f, -2.5f, 0.1f);
  sound._speed = Vector3P(3, 0, -7);
  std::vector<uint8_t> bytes = world.session.Send(sound);
  std::vector<uint8_t> expected = Expected(59,
                                           [](MessageBuffer &b)
                                           {
                                             b.PutString(RefString(), CompNone);
                                             for (float f : {1e5f, -2.5f, 0.1f, 3.0f, 0.0f, -7.0f})
                                               b.PutFloat(f, CompNone);
                                             b.PutFloat(0, CompNone);
                                             b.PutFloat(0, CompNone);
                                             b.PutInt(0, CompUnsigned);
                                             b.PutInt(0, CompUnsigned);
                                           });
  EXPECT_EQ(bytes, expected);
  ASSERT_GE(bytes.size(), 10u);
  const uint8_t plain[4] = {0x00, 0x50, 0xC3, 0x47}; // 1e5f, little-endian
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 6, bytes.begin() + 10),
            std::vector<uint8_t>(plain, plain + 4));

  // Three arguments of type 218, the second absent: a count of 3, three presence flags, the
  // items only of the present ones; the receiver holds an empty argument in its place.
  Ref<NetworkMessage> react = CreateNetworkMessage(NMTKBReact);
  auto &data = static_cast<NetworkMessageKBReact &>(*react);
  data._time = 7000;
  for (const char *name : std::vector<const char *>{"first", nullptr, "third"})
  {
    Ref<NetworkMessage> argument;
    if (name)
    {
      argument = CreateNetworkMessage(NMTPublicVariable);
      static_cast<NetworkMessagePublicVariable &>(*argument)._name = name;
    }
    data._arguments.Add(argument);
  }
  world.session._server._sends.clear();
  world.session._server.EncodeAndSend(RoundTripSession::ClientPlayer, react.GetRef(), NMTKBReact,
                                      SendGuaranteed);
  ASSERT_EQ(world.session._server._sends.size(), 1u);
  EXPECT_EQ(world.session._server._sends[0], Expected(NMTKBReact,
                                                      [](MessageBuffer &b)
                                                      {
                                                        b.PutNetworkId({0, 0}, CompNone);
                                                        b.PutNetworkId({0, 0}, CompNone);
                                                        b.PutString(RefString(), CompNone);
                                                        b.PutString(RefString(), CompNone);
                                                        b.PutVarUInt(3);
                                                        b.PutBool(true, CompNone);
                                                        b.PutString(RefString("first"), CompNone);
                                                        b.PutVarUInt(0);
                                                        b.PutBool(false, CompNone);
                                                        b.PutBool(true, CompNone);
                                                        b.PutString(RefString("third"), CompNone);
                                                        b.PutVarUInt(0);
                                                      }));
  KBReactMessage received; // the stale second argument is emptied
  for (int32_t i = 0; i < 3; i++)
    received._arguments.Append()._name = "stale";
  ASSERT_EQ(world.session.Receive(world.session._server._sends[0], received), 0);
  ASSERT_EQ(received._arguments.Size(), 3);
  EXPECT_TRUE(received._arguments[0]._name == "first");
  EXPECT_TRUE(received._arguments[1]._name.IsEmpty());
  EXPECT_TRUE(received._arguments[2]._name == "third");
}

// Conversation arguments follow the message's length: surplus ones are destroyed, new
// ones start empty; a marker received without nested data keeps its defaults.
TEST(ChatMessagesTest, ArgumentArraysFollowTheMessageAndMarkersStartAtTheirDefaults)
{
  ChatMessagesTestWorld world;
  KBReactMessage two;
  two._arguments.Append()._name = "a";
  two._arguments.Append()._name = "b";
  std::vector<uint8_t> bytes = world.session.Send(two);
  for (int32_t before : {3, 0})
  {
    SCOPED_TRACE(before);
    KBReactMessage received;
    for (int32_t i = 0; i < before; i++)
      received._arguments.Append()._value = Bytes({1});
    ASSERT_EQ(world.session.Receive(bytes, received), 0);
    ASSERT_EQ(received._arguments.Size(), 2);
    EXPECT_TRUE(received._arguments[1]._name == "b");
    EXPECT_EQ(received._arguments[1]._value.Size(), 0);
  }

  ArcadeMarkerInfo marker;
  EXPECT_TRUE(marker._colorName == "Default");
  EXPECT_TRUE(marker._fillName == "Solid");
  EXPECT_EQ(marker._alpha, 1);
  EXPECT_EQ(marker._a, 1);
  Ref<NetworkMessage> data = CreateNetworkMessage(NMTMarkerCreate);
  MarkerCreateMessage received;
  FillMarker(received._marker);
  received._marker.Init();
  EXPECT_EQ(world.session._client.ReceiveMsg(received, *data), 0);
  EXPECT_TRUE(received._marker._fillName == "Solid");
}

// The object and group variables save their NetworkId (a class with "creator" and "id"),
// name and value and load them back; the team member variable is not among the saving
// classes.
TEST(ChatMessagesTest, ObjectAndGroupVariablesSaveAndLoadThroughArchives)
{
  RoundTripRegistry registry;
  EXPECT_FALSE(CreateNetworkMessage(NMTTeamMemberSetVariable)->CanSerialize());
  struct Case
  {
    int32_t type;
    const char *idName;
  };
  for (const Case &c : {Case{NMTObjectSetVariable, "object"}, Case{NMTGroupSetVariable, "group"}})
  {
    SCOPED_TRACE(c.idName);
    // Loaded from text, saved, and loaded again from what was saved.
    std::string text = "version = 1; type = " + std::to_string(c.type) + "; class MsgBody { class " +
                       c.idName + " { creator = 2; id = 41; }; name = \"fuel\"; value[] = {0, -1, 7}; };";
    ParamArchiveLoad first;
    QIStrStream in(text.data(), text.size());
    ASSERT_TRUE(first.LoadStream(in, false, false));
    Ref<NetworkMessage> loaded = LoadSavedNetworkMessage(first);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->CanSerialize());
    ParamArchiveSave save(1);
    ASSERT_EQ(loaded->Serialize(save), 0);
    ParamArchiveLoad second(save);
    Ref<NetworkMessage> again = LoadSavedNetworkMessage(second);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->GetMessageType(), c.type);
    for (NetworkMessage *message : {loaded.GetRef(), again.GetRef()})
    {
      NetworkId id;
      RefString name;
      RawBytes value;
      if (c.type == NMTObjectSetVariable)
      {
        auto &m = static_cast<NetworkMessageObjectSetVariable &>(*message);
        id = m._object, name = m._name, value = m._value;
      }
      else
      {
        auto &m = static_cast<NetworkMessageGroupSetVariable &>(*message);
        id = m._group, name = m._name, value = m._value;
      }
      EXPECT_EQ(id, (NetworkId{2, 41}));
      EXPECT_TRUE(name == "fuel");
      ASSERT_EQ(value.Size(), 3);
      EXPECT_EQ(value[1], 0xFF);
    }
  }
}

} // namespace ChatMessagesTestFile
