// The chat list: the lines said on the chat channels, kept for the on-screen list (and, on
// the dedicated server, as the record of its own notices). Bounded: the oldest lines leave.
// Stand-in: no layout is loaded and nothing is drawn yet.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

class ChatList
{
public:
  // One line: the channel it was said on, the sender's name (null for none) and the text.
  struct Line
  {
    using RelocatableTag = void; // a number and two string handles
    int32_t channel = 0;
    RefString sender;
    RefString text;
  };

  // The most lines kept; an added line past it pushes out the oldest.
  static constexpr int32_t MaxLines = 64;

  // Appends a line said on channel by sender (null or empty: no sender).
  void Add(int32_t channel, const char *sender, const char *text);
  // Forgets every line.
  void Clear() { _lines.Resize(0); }
  int32_t Size() const { return _lines.Size(); }
  // The line at index, 0 the oldest.
  const Line &operator[](int32_t index) const { return _lines[index]; }

private:
  AutoArray<Line> _lines; // oldest first
};

// The program's one chat list.
ChatList &GetChatList();
// Loads the chat list's layout from the resource class.
void LoadChatList(const char *resourceClass);
// Drops the chat list's current contents (at shut-down).
void ReleaseChatList();
// Draws the on-screen chat list (nothing yet).
void DrawChatList();
