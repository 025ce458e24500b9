#include "soldier/SoldierSharedData.h"

void ReleaseSoldierSharedData() {}

void ReleaseHeadTypes() {}
