// Names that players and peers choose (player, squad, profile and mission names) made into
// one file or folder name. The reverse, DecodeFileName, is in core/UnixPath.h.
#pragma once

#include "core/RefString.h"

// The longest result of EncodeFileName, in characters.
constexpr size_t EncodedFileNameMaxLength = 4095;

// Copies ASCII letters, digits and "!#$&'()+,-=@[]^_{}~" unchanged, doubles "%" and writes
// every other byte (controls, space, DEL, bytes above 127 and "\"*./:;<>?\\`|") as "%" and two
// lower-case hex digits. The result never leaves the folder it is put in. A unit that would
// pass EncodedFileNameMaxLength characters ends the result there; an empty result is null.
RefString EncodeFileName(const char *name);
