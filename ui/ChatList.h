// The on-screen chat list: its layout from a resource class and its current lines.
// Stand-in: no layout is loaded and no line kept yet.
#pragma once

// Loads the chat list's layout from the resource class.
void LoadChatList(const char *resourceClass);
// Drops the chat list's current contents (at shut-down).
void ReleaseChatList();
// Draws the on-screen chat list (nothing yet: no lines are kept).
void DrawChatList();
