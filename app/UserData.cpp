#include "app/UserData.h"

void LoadUserAndAddonData() {}
