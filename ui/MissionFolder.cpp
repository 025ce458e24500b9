#include "ui/MissionFolder.h"

void ForgetCurrentMissionFolder() {}
