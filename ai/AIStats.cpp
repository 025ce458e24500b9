#include "ai/AIStats.h"

void AIStats::Clear() {}

void AIStats::LoadTableLayout() {}

void AIStats::LoadExperienceTables() {}

void AIStatsCampaign::Clear() {}

namespace
{

int32_t MPTablesDrawn = 0;

} // namespace

void AIStats::DrawMPTable(bool flag)
{
  (void)flag;
  MPTablesDrawn++;
}

int32_t AIStats::GetMPTablesDrawn() { return MPTablesDrawn; }
