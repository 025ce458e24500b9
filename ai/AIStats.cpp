#include "ai/AIStats.h"

void AIStats::Clear() {}

void AIStats::LoadTableLayout() {}

void AIStats::LoadExperienceTables() {}

void AIStatsCampaign::Clear() {}
