#include "ui/chat/ChatList.h"

#include "core/MemFunctions.h"

void ChatList::Add(int32_t channel, const char *sender, const char *text)
{
  if (_lines.Size() >= MaxLines)
    _lines.Delete(0, _lines.Size() - MaxLines + 1);
  Line line;
  line.channel = channel;
  if (sender && *sender)
    line.sender = RefString(sender);
  line.text = RefString(text ? text : "");
  _lines.Add(static_cast<Line &&>(line));
}

namespace ChatListFile
{
constinit NoDestroy<ChatList> TheChatList;
}

ChatList &GetChatList()
{
  return ChatListFile::TheChatList._value;
}

void LoadChatList(const char *) {}

void ReleaseChatList()
{
  GetChatList().Clear();
}

void DrawChatList() {}
