// Binding of format items to data-class members: names match ignoring the case of ASCII
// letters only, the first of two equal names wins, an unbound item travels with its
// default and is skipped on decode, and every registered data class binds its whole format
// with the object head first.
#include "network/NetworkComponent.h"
#include "network/formats/MessageFormats.h"

#include "../support/CaptureAppFrame.h"
#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace
{

// A data class with two members; its format has a third item, "skipped" (default 5), that
// no member holds.
class MessageBindingTestPair : public NetworkMessage
{
public:
  int32_t _first = 0;
  int32_t _second = 0;
  static NetworkMessageFormat &CreateFormat(int32_t, NetworkMessageFormat &format)
  {
    format.AddItem("first", DataInteger, CompUnsigned);
    *format.Specs(format.AddItem("skipped", DataInteger, CompUnsigned)).GetInt() = 5;
    format.AddItem("second", DataInteger, CompUnsigned);
    return format;
  }
  static void BindFormat(NetworkMessageFormatBase &format)
  {
    format.Bind("FIRST", &MessageBindingTestPair::_first);
    format.Bind("second", &MessageBindingTestPair::_second);
    format.Bind("absent", &MessageBindingTestPair::_second); // names no item: nothing happens
  }
};

} // namespace

TEST(MessageBindingTest, NamesMatchIgnoringOnlyAsciiCase)
{
  CaptureAppFrame capture;
  NetworkMessageFormat format;
  format.Add("cargoIndex", DataInteger, CompNone);     // 0
  format.Add("\xC3\xA9tat", DataInteger, CompNone);    // 1: "état" in UTF-8
  format.Add("\xE4rger", DataInteger, CompNone);       // 2: "ärger" in Latin-1
  format.Add("twice", DataInteger, CompNone);          // 3
  format.Add("TWICE", DataInteger, CompNone);          // 4
  format.Add("", DataInteger, CompNone);               // 5
  format.Add("last", DataInteger, CompNone);           // 6

  struct Case
  {
    const char *name;
    int32_t bound; // the item that takes the offset, -1 for none
  };
  const Case cases[] = {
      {"cargoindex", 0},
      {"CARGOINDEX", 0},
      {"cargo_index", -1},
      {"\xC3\x89tat", -1},    // "État": the case differs in a non-ASCII letter
      {"\xC3\xA9TAT", 1},     // ASCII letters folded, the non-ASCII bytes equal
      {"\xC4rger", -1},       // "Ärger" in Latin-1
      {"Twice", 3},           // two items of the name: the first
      {"", 5},
      {nullptr, 5},           // no name compares as the empty one
      {"las", -1},
      {"lastx", -1},
  };
  int32_t offset = 100;
  for (const Case &c : cases)
  {
    for (int32_t i = 0; i < format.NItems(); i++)
      format.GetItem(i).offset = -1;
    format.SetItemOffset(c.name, offset);
    for (int32_t i = 0; i < format.NItems(); i++)
      EXPECT_EQ(format.GetItem(i).offset, i == c.bound ? offset : -1) << (c.name ? c.name : "(null)") << " item " << i;
    offset += 4;
  }
  EXPECT_TRUE(capture.Logs().empty()); // a name the format lacks is no error
}

TEST(MessageBindingTest, UnboundItemsTravelWithTheirDefaultAndAreSkippedOnDecode)
{
  CaptureAppFrame capture;
  NetworkMessageFormat format;
  MessageBindingTestPair::CreateFormat(NMCCreate, format);
  MessageBindingTestPair::BindFormat(format);
  ASSERT_GE(format.GetItem(0).offset, 0);
  EXPECT_EQ(format.GetItem(1).offset, -1);
  ASSERT_GE(format.GetItem(2).offset, 0);
  EXPECT_FALSE(format.BindFailed());

  NetworkComponent component;
  MessageBindingTestPair sent;
  sent._first = 1;
  sent._second = 2;
  MessageBuffer out;
  out.ResetForWriting(16);
  component.EncodeItems(out, &sent, format);
  ASSERT_EQ(out.Size(), 3);
  EXPECT_EQ(out.Data()[1], 5); // the default of the unbound item
  EXPECT_EQ(component.CalculateItemsSize(&sent, format), 3);

  // The middle value on the wire reaches no member; the others land where they belong.
  const uint8_t wire[] = {7, 9, 11};
  MessageBuffer in(wire, 3);
  MessageBindingTestPair received;
  ASSERT_TRUE(component.DecodeItems(&received, in, format, MessageTestRegistry::AllType));
  EXPECT_EQ(received._first, 7);
  EXPECT_EQ(received._second, 11);
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(MessageBindingTest, RegisteredClassesBindTheirWholeFormatWithTheObjectHeadFirst)
{
  MessageTestRegistry registry;
  ASSERT_TRUE(registry.Built());
  int32_t checked = 0, objectFormats = 0;
  for (int32_t type = 0; type < NMTCount; type++)
  {
    const NetworkMessageFormat *format = GetMessageFormat(type);
    ASSERT_NE(format, nullptr);
    if (!HasMessageDataClass(type))
      continue;
    CaptureAppFrame quiet;
    Ref<NetworkMessage> message = CreateNetworkMessage(type);
    ASSERT_TRUE(message) << type;
    // The stand-in data classes of types whose own class comes later hold no members.
    if (typeid(*message) == typeid(NetworkMessageUnbound) || typeid(*message) == typeid(NetworkMessageObjectHead))
      continue;
    checked++;
    for (int32_t i = 0; i < format->NItems(); i++)
    {
      const NetworkFormatItem &item = format->GetItem(i);
      EXPECT_GE(item.offset, 0) << MessageTypeName(type) << " item " << item.name.Text();
    }
    if (format->NItems() == 0 || std::string(format->GetItem(0).name.Text()) != "objectCreator")
      continue;
    // An object message binds the four head items to the head's members.
    objectFormats++;
    auto *head = dynamic_cast<NetworkMessageNetworkObject *>(message.GetRef());
    ASSERT_NE(head, nullptr) << MessageTypeName(type);
    const char *base = reinterpret_cast<const char *>(static_cast<NetworkMessage *>(head));
    const int32_t offsets[] = {
        int32_t(reinterpret_cast<const char *>(&head->_objectCreator) - base),
        int32_t(reinterpret_cast<const char *>(&head->_objectId) - base),
        int32_t(reinterpret_cast<const char *>(&head->_objectPosition) - base),
        int32_t(reinterpret_cast<const char *>(&head->_guaranteed) - base),
    };
    ASSERT_GE(format->NItems(), 4);
    for (int32_t i = 0; i < 4; i++)
      EXPECT_EQ(format->GetItem(i).offset, offsets[i]) << MessageTypeName(type);
  }
  EXPECT_GT(checked, 100);
  EXPECT_GE(objectFormats, 2); // 124 and 232 at least

  // A second run of the registry keeps the bindings of the first.
  const NetworkMessageFormat *format = GetMessageFormat(232);
  int32_t last = format->GetItem(format->NItems() - 1).offset;
  EXPECT_TRUE(BuildMessageFormats());
  EXPECT_EQ(GetMessageFormat(232), format);
  EXPECT_EQ(format->GetItem(format->NItems() - 1).offset, last);
}
