#include "app/MessageTypeOwners.h"

#include "ai/AIMessageTypes.h"
#include "mission/MissionMessageTypes.h"
#include "network/NetworkMessageTypes.h"
#include "objects/ObjectMessageTypes.h"
#include "soldier/SoldierMessageTypes.h"
#include "sound/SoundMessageTypes.h"
#include "ui/MapMessageTypes.h"
#include "vehicles/VehicleMessageTypes.h"

void InstallMessageTypeOwners()
{
  InstallNetworkManagerMessageTypes();
  InstallObjectMessageTypes();
  InstallVehicleMessageTypes();
  InstallSoldierMessageTypes();
  InstallAIMessageTypes();
  InstallMissionMessageTypes();
  InstallSoundMessageTypes();
  InstallMapMessageTypes();
}
