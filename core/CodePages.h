// Conversion between 8-bit text and 32-bit wide characters in the two code pages the program
// knows: UTF-8 (65001) and the process's locale (0); and UTF-16 to UTF-8.
#pragma once

#include <cstdint>

// The code page numbers.
inline constexpr int32_t CodePageLocale = 0; // the process's current locale
inline constexpr int32_t CodePageUtf8 = 65001;

// Converts srcCount bytes (-1: up to and with the NUL) to wide characters, storing those
// that fit in dstCapacity; returns the number a full conversion gives (capacity 0 measures).
// UTF-8 never fails: overlong and invalid sequences decode as they come and a stray byte
// becomes its value as a signed byte (0x80 gives 0xFFFFFF80), so the output must never
// decide whether a name or path is acceptable. Code page 0 converts up to the first NUL
// within srcCount bytes with the locale (-1 for an invalid sequence); its answer counts the
// NUL it stores. Other code pages report "Character code page not defined: %d" and give 0.
// flags is not used.
int32_t MultiByteToWideChar(int32_t codePage, uint32_t flags, const char *src, int32_t srcCount, wchar_t *dst,
                            int32_t dstCapacity);
// The reverse conversion: UTF-8 writes each value in the shortest of the 1- to 6-byte forms
// (storing the bytes that fit); code page 0 uses the locale with the rules of
// MultiByteToWideChar.
int32_t WideCharToMultiByte(int32_t codePage, uint32_t flags, const wchar_t *src, int32_t srcCount, char *dst,
                            int32_t dstCapacity);
// Converts srcBytes / 2 UTF-16 units to UTF-8, storing the bytes that fit in dstCapacity;
// returns the number of bytes a full conversion gives. A surrogate pair becomes one 4-byte
// sequence, a lone surrogate U+FFFD. No NUL is written.
int32_t Utf16ToUtf8(const uint16_t *src, int32_t srcBytes, char *dst, int32_t dstCapacity);
