// The code points of a UTF-8 text, converted into one temporary buffer per call that keeps
// the first 256 characters in place (no heap for ordinary texts).
#pragma once

#include "core/AutoArray.h"
#include "core/CodePages.h"

using CodePointBuffer = AutoArray<wchar_t, MemAllocLocal<wchar_t, 256>>;

// Converts a UTF-8 text (null reads as empty) into out, without the terminating NUL.
void ToCodePoints(const char *text, CodePointBuffer &out);
