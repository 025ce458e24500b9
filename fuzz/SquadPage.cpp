// Fuzz target for squad pages: any bytes as the downloaded page of a pending player with a
// new squad go through ParseSquad and EvaluateSquad under a temporary root. A verified
// player holds the squad and keeps its address; any other loses both. A picture path is
// set only for a nick and a picture that are single safe names, and it lies under the
// session's folder. Any disagreement aborts.
#include "network/NetworkComponent.h"
#include "network/NetworkHelpers.h"
#include "network/PendingIdentity.h"
#include "network/SquadParser.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{

// Runs every input inside one fresh temporary folder: nothing is written outside it.
void EnterTemporaryRoot()
{
  FuzzEnterTemporaryFolder("squadpage");
  SetNetworkTmpDir(2302);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  static AppFrameFunctions *installed = SetAppFrameFunctions(&frame);
  static bool rooted = (EnterTemporaryRoot(), true);
  (void)installed;
  (void)rooted;
  // The server takes pages of at most 256 KiB.
  if (size > GetSquadDownloadLimits()._pageBytes)
    size = size_t(GetSquadDownloadLimits()._pageBytes);

  static NetworkComponent component;
  PlayerIdentity identity;
  identity._dpnid = 5;
  identity._id = "1234";
  identity._name = "Miller";
  identity._squadURL = "http://squads.test/alpha/squad.xml";
  Ref<PendingIdentity> record = new PendingIdentity(identity, nullptr, false, RefString(), component);
  record->_squad = new SquadIdentity();
  record->_squad->_id = identity._squadURL;
  record->_newSquad = true;
  record->_page = static_cast<char *>(std::malloc(size > 0 ? size : 1));
  if (size > 0)
    std::memcpy(record->_page, data, size);
  record->_pageSize = int32_t(size);

  EvaluateSquad(*record);
  const PlayerIdentity &result = record->_identity;
  bool verified = result._squad.NotNull();
  FuzzCheck(verified == record->_squad.NotNull());
  FuzzCheck(verified == !result._squadURL.IsEmpty());
  FuzzCheck(record->_pictureURL.IsEmpty() == record->_picturePath.IsEmpty());
  if (!record->_picturePath.IsEmpty())
  {
    FuzzCheck(verified);
    const SquadIdentity &squad = *result._squad;
    FuzzCheck(IsSafeSquadName(squad._nick.Text()) && IsSafeSquadName(squad._picture.Text()));
    std::string expected = std::string("Tmp2302\\squads\\") + squad._nick.Text() + "\\" + squad._picture.Text();
    FuzzCheck(expected == record->_picturePath.Text());
    FuzzCheck(std::strncmp(record->_pictureURL.Text(), "http://squads.test/alpha/", 25) == 0);
  }
  return 0;
}
