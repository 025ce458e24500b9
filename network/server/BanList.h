// The server's ban list: the 64-bit ids of banned players, kept in memory and in the text
// file "ban.txt" of the working folder (every run of decimal digits is one id; writing puts
// each id on a line of its own, ended by CR LF).
#pragma once

#include "core/AutoArray.h"

#include <cstddef>
#include <cstdint>

// Banned player ids, each at most once. Id 0 (an identity without a numeric id) is never
// banned.
using BanList = AutoArray<uint64_t>;

// The name of the ban file, in the working folder.
constexpr const char *BanFileName = "ban.txt";

// Adds id to list unless it is there already or is 0; true when it was added.
bool AddBan(BanList &list, uint64_t id);
// Whether list holds id.
bool IsBanned(const BanList &list, uint64_t id);

// Empties list and adds every run of decimal digits of text (size bytes) as one id; every
// other byte only separates ids. A run whose value does not fit in 64 bits and a run of
// value 0 are skipped, each with a log line naming source. Ids already read are not added
// twice.
void ParseBanList(const char *text, size_t size, BanList &list, const char *source);
// Empties list and reads the ban file path (program form) into it. False, with the list
// left empty, when the file does not exist or cannot be read (no line for a missing file).
bool LoadBanList(const char *path, BanList &list);
// Replaces the ban file path with the ids of list, each as decimal digits and CR LF, through
// a temporary file renamed over the old one; an empty list writes an empty file. False,
// with a log line naming the file, when it cannot be written (the old file stays).
bool SaveBanList(const char *path, const BanList &list);
