// LocalizedString, a text marked as a string-table key or as literal text, and the formatted
// messages built from such texts (a format followed by its arguments), which code builds
// where a message arises and turns into text in the current language where it is shown.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

struct LocalizedString
{
  using RelocatableTag = void; // one handle and a number

  // The kinds of text.
  enum Kind : int32_t
  {
    PlainText = 0, // shown unchanged (any kind other than Key reads so)
    Key = 1,       // a string-table key
  };

  RefString _text;
  int32_t _kind = PlainText;

  LocalizedString() = default;
  LocalizedString(int32_t kind, const RefString &text) : _text(text), _kind(kind) {}

  // The text to show: the table text of the key for Key, else the text itself.
  RefString GetLocalizedText() const;
};

// Builds a message from a format (element 0) and its arguments (the rest), each first turned
// into text: "%%" gives "%", "%s" the next unused argument (nothing when none is left), any
// other "%" is dropped (the character after it stays). No other conversion exists, so texts
// from tables or content can never act as a printf format. An empty array logs "No
// localization format string" and gives "".
RefString LocalizeFormat(const AutoArray<LocalizedString> &message);
// The same for a message given by pointer (null counts as an empty message).
RefString LocalizeFormat(const AutoArray<LocalizedString> *message);
// Makes the message hold exactly its format.
void SetLocalizedFormat(AutoArray<LocalizedString> &message, int32_t kind, const RefString &text);
// Appends an argument to the message.
void AddLocalizedString(AutoArray<LocalizedString> &message, int32_t kind, const RefString &text);
