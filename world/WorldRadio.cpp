// The radio channels of the world: their step in every AI step and the channels the player
// hears, re-attached at the start of every entity step.
#include "ai/AICenter.h"
#include "world/World.h"

namespace
{
// Points link at channel and makes it audible, first making a previously linked other
// channel inaudible; a null channel only drops the link.
void AttachChannel(RadioChannelLink &link, RadioChannel *channel)
{
  RadioChannel *old = link.Get();
  if (old && old != channel)
    old->SetAudible(false);
  if (!channel)
  {
    link.Set(nullptr);
    return;
  }
  link.Set(channel);
  channel->SetAudible(true);
}
} // namespace

void World::SimulateRadio(float deltaT)
{
  _globalRadio.Simulate(deltaT, nullptr);
  // East, West, Guerrila and Civilian; the Logic center has no radio.
  for (int32_t i = 0; i < 4; i++)
  {
    AICenter *center = _centers[i].GetRef();
    if (!center)
      continue;
    center->GetSideChannel().Simulate(deltaT, nullptr);
    center->GetCommandChannel().Simulate(deltaT, nullptr);
    RefArray<AIGroup> &groups = center->GetGroups();
    for (int32_t g = 0; g < groups.Size(); g++)
      if (groups[g])
        groups[g]->GetRadioChannel().Simulate(deltaT, nullptr);
  }
}

void World::UpdatePlayerRadio()
{
  // The channels follow the brain that controls the camera object: its center, its group
  // and its vehicle. No brains exist yet, so none is found and the player, having no
  // living brain, hears nothing in a local game.
  AICenter *center = nullptr;
  AIGroup *group = nullptr;
  RadioChannel *vehicleChannel = nullptr;
  bool leader = false;
  bool livingPlayer = false;

  bool audible = _enableRadio;
  if (_mode != 0 && !livingPlayer)
    audible = false;
  _globalRadio.SetAudible(audible);
  bool intro = _mode == 2;
  AttachChannel(_playerSideChannel, audible && center ? &center->GetSideChannel() : nullptr);
  AttachChannel(_playerCommandChannel, audible && center && leader ? &center->GetCommandChannel() : nullptr);
  AttachChannel(_playerGroupChannel, audible && group && !intro ? &group->GetRadioChannel() : nullptr);
  AttachChannel(_playerVehicleChannel, audible && !intro ? vehicleChannel : nullptr);
}
