// Helpers for zero-terminated byte strings: ASCII case folding and comparison and the
// name hashes of the hash maps. Only the capitals A-Z fold; other bytes compare as they are.
#pragma once

#include <cstddef>
#include <cstdint>

// The byte with A-Z folded to a-z.
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// Lower-cases A-Z in place; returns s.
char *StrLwr(char *s);
// Compares the folded bytes; the difference of the first differing pair taken as signed
// bytes, 0 when equal.
int StrICmp(const char *a, const char *b);
// The same as StrICmp.
inline int StrCmpI(const char *a, const char *b) { return StrICmp(a, b); }
// StrICmp over at most n bytes; n = 0 gives 0.
int StrNICmp(const char *a, const char *b, int32_t n);

// h = h * 33 + byte over the text in unsigned 32-bit arithmetic (0 for the empty text),
// taken modulo buckets when buckets is above 0.
uint32_t StringHash(const char *text, int32_t buckets);
// StringHash over the folded bytes.
uint32_t StringHashCI(const char *text, int32_t buckets);

// Whether text matches pattern, ASCII case ignored: '?' matches one character and '*' any
// run, including none; a '*' that meets a '*' in the text matches it as a plain character.
// Time grows with the product of the lengths, never exponentially.
bool MatchWildcard(const char *text, const char *pattern);

// True when suffix is null or empty; false when s is null or empty; otherwise whether s ends
// with suffix, compared exactly.
bool EndsWith(const char *s, const char *suffix);
// A copy of s in memory from malloc (the caller frees it with free); null for null or when
// the allocation fails.
char *StrDupMalloc(const char *s);

// The value of the leading decimal digits of s, modulo 2^64; 0 when s is null or does not
// begin with a digit. For sizes and counts use ParseUInt64Checked.
uint64_t ParseUInt64(const char *s);
// The leading decimal digits of s into value; false (value 0) when s is null, does not begin
// with a digit or the digits exceed 2^64 - 1.
bool ParseUInt64Checked(const char *s, uint64_t &value);

// Room for any 64-bit value in radix 2 with its sign and NUL.
inline constexpr size_t Int64TextSize = 66;
// Writes value in radix 2 to 10 (a leading "-" for negatives) into buffer of size bytes;
// returns buffer, or null when buffer is null, the radix is outside 2..10 or the text and
// its NUL do not fit (then an empty text when size > 0).
char *Int64ToText(int64_t value, char *buffer, size_t size, int radix);

// Whether text holds no ASCII capital A-Z (bytes from 0x80 on are not capitals); true for
// the empty and the null text.
bool IsLowerCaseText(const char *text);
// Whether path starts with a drive: a colon before the first backslash.
bool HasDrivePrefix(const char *path);
