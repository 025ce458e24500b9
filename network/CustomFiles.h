// The custom files of players (a custom face, voice sounds and the squad picture): where
// the server keeps them, the list offered to the other players, the answers with the files
// each one wants, and the direct sending of faces and sounds to a player who joins later.
// The client's side is in its least form: a name is resolved and the arrival is noted.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

class NetworkComponent;
class PendingIdentity;

// The segments of a file of len bytes: (len + 461) / 462, counted in 64 bits.
int64_t CustomFileSegmentCount(int64_t len);

// Fills the record's files: the squad picture (when nick and picture are safe names and the
// picture was fetched), the face ("face.paa" before "face.jpg", when the face is "custom"
// in any case) and every regular file of the player's sound folder. A file whose size
// cannot be read is not listed.
void BuildCustomFileList(PendingIdentity &record);
// Builds the list and offers it: the server's own client gets copies at once, every other
// accepted player the list and a receiver in the record. True (state 3) when the player has
// no file; otherwise state 2 and false.
bool SendCustomFileList(PendingIdentity &record, NetworkComponent &component);
// The answer of player wanting: indices outside the files, and repeats, are dropped; an
// empty list finishes that receiver with its estimated segments counted as sent. Nothing
// when the record has no receiver for the player.
void SetFilesWanted(PendingIdentity &record, int32_t wanting, const AutoArray<int32_t> &indices);

// Gives player to the custom face (or the sounds) of the player named owner: the server's
// own client gets copies under the user folder, any other player the files as transfers.
void SendPlayerFace(NetworkComponent &component, int32_t to, const RefString &owner);
void SendPlayerSounds(NetworkComponent &component, int32_t to, const RefString &owner);

// CRC-32 (MSB-first, polynomial 0x04C11DB7, the result inverted) of the file at path
// (program form), read in blocks of 65536 bytes; 0 when it cannot be opened.
uint32_t GetFileCRC(const RefString &path);
// The user folder, "." here.
RefString GetUserRootDirectory();
// The folder (program form) of the custom files of the player named name:
// the network temporary folder, "\players\" and the name made one safe file name; empty
// for an empty name.
RefString GetPlayerFilesFolder(const RefString &name);

// The client's place of a received custom file: a name beginning with "$" loses its first
// two characters (relative to the working folder); any other is returned unchanged.
RefString ResolveCustomFilePath(const RefString &name);
// The server's own client is told that the files of the player named name are in place.
// Least form: forms the player's folder name and does nothing more.
void NotifyCustomFiles(const RefString &name);
