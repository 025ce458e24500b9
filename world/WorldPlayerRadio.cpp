// The channels the player hears, re-attached at the start of every entity step: the least
// form, while no brain controls the camera object.
#include "world/World.h"

namespace
{
// Makes the linked channel inaudible and clears the link.
void DropChannel(LLink<RadioChannel> &link)
{
  if (RadioChannel *channel = link.GetLink())
    channel->SetAudible(false);
  link = nullptr;
}
} // namespace

void World::UpdatePlayerRadio()
{
  // The side, command, group and vehicle channels follow the brain that controls the
  // camera object. No brains exist yet: none is found, so those channels are dropped, and
  // in a local game the player, having no living brain, does not hear the global one.
  bool livingPlayer = false;
  _globalRadio.SetAudible(_enableRadio && (_mode == 0 || livingPlayer));
  DropChannel(_playerSideChannel);
  DropChannel(_playerCommandChannel);
  DropChannel(_playerGroupChannel);
  DropChannel(_playerVehicleChannel);
}
