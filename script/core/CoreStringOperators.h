// The core string operators: concatenation, comparison that folds only the ASCII letters,
// reading a number, case mapping, and conversion between UTF-8 text and arrays of
// character codes. Codes that are no Unicode character become U+FFFD, so every text these
// operators make is valid UTF-8.
#pragma once

#include "script/GameValue.h"

#include <cstdint>

class GameState;

// The character that stands for a code that is no Unicode character.
inline constexpr int32_t ReplacementCharacter = 0xFFFD;

// Whether code is a Unicode character: 0 to 0x10FFFF outside the surrogates.
bool IsUnicodeCharacter(int32_t code);

namespace CoreOperators
{

// a + b: the concatenation.
GameValue StringConcat(GameState *state, const GameValue &a, const GameValue &b);
// a == b and a != b: equality under StrCmpI (only A-Z fold onto a-z).
GameValue StringEqual(GameState *state, const GameValue &a, const GameValue &b);
GameValue StringNotEqual(GameState *state, const GameValue &a, const GameValue &b);
// parseNumber s: strtod in the POSIX locale over the longest valid beginning; 0 when none.
GameValue ParseNumber(GameState *state, const GameValue &text);
// toUpper s and toLower s: every character mapped by the wide-character case mapping of
// the process's locale.
GameValue ToUpper(GameState *state, const GameValue &text);
GameValue ToLower(GameState *state, const GameValue &text);
// toArray s: the character codes of the text as numbers.
GameValue ToArray(GameState *state, const GameValue &text);
// toString a: the text of the character codes in a, up to the first code 0.
GameValue ToString(GameState *state, const GameValue &codes);

} // namespace CoreOperators
