#include "ai/AIMessageTypes.h"

#include "network/NetworkObject.h"
#include "network/formats/MessageFormats.h"

void InstallAIMessageTypes()
{
  // Message type and the message class its format definition is called with.
  static const MessageTypeClass rows[] = {
      // AI centers and statistics rows
      {76, -1}, {77, 0}, {143, -1}, {144, 0},
      // groups and commands (group updates and subgroups have their data classes among
      // the group messages)
      {78, -1}, {89, -1}, {90, 0},
      // brains, units, agents and teams
      {83, -1}, {84, 0}, {85, -1}, {86, 0}, {87, -1}, {88, 0}, {189, -1}, {190, 0},
      // planned paths
      {111, -1},
  };
  InstallHeadMessageTypes(rows, int32_t(sizeof rows / sizeof *rows), NetworkObject::CreateFormat);
}
