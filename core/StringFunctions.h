// Helpers for zero-terminated byte strings: ASCII case folding and comparison and the
// name hashes of the hash maps. Only the capitals A-Z fold; other bytes compare as they are.
#pragma once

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
