#include "ui/ChatList.h"

void LoadChatList(const char *) {}

void ReleaseChatList() {}

void DrawChatList() {}
