// PendingIdentity: a player between login and acceptance. The server keeps one record per
// joining player while the player's squad page is fetched and checked, a new squad's
// picture is fetched, and the player's custom files are offered to the other players and
// sent, paced, to those who want them. CustomFileReceiver is one other player's progress.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "network/DownloadContexts.h"
#include "network/SquadIdentity.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/PlayerIdentity.h"

#include <cstdint>

class NetworkComponent;
class NetworkServer;

// One other player's progress through a record's custom files.
struct CustomFileReceiver
{
  using RelocatableTag = void; // numbers and an array handle

  static constexpr int32_t Waiting = 0;  // for the player's wanted-files answer
  static constexpr int32_t Sending = 1;
  static constexpr int32_t Finished = 2;
  // Segments counted for a player until it answers.
  static constexpr int32_t EstimatedSegments = 200;

  int32_t _player = 0;              // the receiving player's id
  int32_t _state = Waiting;
  AutoArray<int32_t> _wanted;       // indices into the record's files, in the order asked
  int32_t _currentFile = 0;         // position in _wanted of the file being sent
  int32_t _currentSegment = 0;      // next segment of that file
  int32_t _totalSegments = EstimatedSegments; // segments to send in all
  int32_t _sentSegments = 0;        // segments sent so far
  uint32_t _nextTime = 0;           // tick (ms) of the earliest next step
};

// The limits of the downloads of squad pages and pictures.
struct SquadDownloadLimits
{
  uint64_t _pageBytes = 256 * 1024; // a squad page
  int32_t _deadlineMs = 30000;      // each download, from start to end
};
// The limits in force (tests shorten the deadline). The picture's cap is the setting
// "MaxCustomFileSize".
SquadDownloadLimits &GetSquadDownloadLimits();

class PendingIdentity : public RefCount
{
public:
  static constexpr int32_t StateSquadPage = 0;
  static constexpr int32_t StateSquadPicture = 1;
  static constexpr int32_t StateDistributing = 2;
  static constexpr int32_t StateDone = 3;

  // Copies identity; with a squad starts the page download, else offers the custom files
  // at once (a player with neither is done here).
  PendingIdentity(const PlayerIdentity &identity, SquadIdentity *squad, bool newSquad, const RefString &proxy,
                  NetworkComponent &component);
  // A download still running is left to finish on its own (by its deadline); the record
  // never waits for it.
  ~PendingIdentity() override;
  PendingIdentity(const PendingIdentity &) = delete;
  PendingIdentity &operator=(const PendingIdentity &) = delete;

  // One step; true when the record is done and the identity may be accepted. token is the
  // frame's one send token: the record that sends segments this frame clears it.
  bool Process(uint8_t *token, NetworkServer &server);

  PlayerIdentity _identity;             // the player as it logged in, completed here
  Ref<SquadIdentity> _squad;            // the squad to verify; null without or after a failure
  bool _newSquad = false;               // no accepted player has this squad: fetch its picture
  AutoArray<CustomFileInfo> _files;     // the player's custom files
  AutoArray<FileSegments> _segments;    // per file, its segments (cut on first use)
  AutoArray<CustomFileReceiver> _receivers;
  int32_t _state = StateSquadPage;
  char *_page = nullptr;                // the squad page (malloc), null when none
  int32_t _pageSize = 0;
  RefString _pictureURL;                // the squad picture's address
  RefString _picturePath;               // the local file that receives it
  RefString _proxy;                     // the server's proxy setting
  Ref<DownloadToFileContext> _fileDownload;
  Ref<DownloadToMemContext> _memDownload;
  DownloadRunnable *_running = nullptr; // the worker started last, owned; null when none

  // Starts the download of the squad page.
  void StartSquadDownload();
  // Whether the worker has ended (or there is none); a finished one is deleted.
  bool DownloadFinished();
  // Frees the page.
  void FreePage();

private:
  NetworkComponent &_component;
  // The distribution step (state 2).
  bool Distribute(uint8_t *token, NetworkServer &server);
};
