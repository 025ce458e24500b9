#include "ai/AIStats.h"

#include "ai/AIBrain.h"
#include "core/Links.h"
#include "core/MemFunctions.h"

namespace AIStatsMPTableState
{
AutoArray<AIStatsMPRow> &Rows()
{
  static AutoArray<AIStatsMPRow> rows;
  return rows;
}
} // namespace AIStatsMPTableState

void AIStats::Clear() { AIStatsMPTableState::Rows().Clear(); }

AutoArray<AIStatsMPRow> &AIStats::GetMPTable() { return AIStatsMPTableState::Rows(); }

void AIStats::LoadTableLayout() {}

void AIStats::LoadExperienceTables() {}

namespace AIStatsCampaignState
{
LLink<AIBrain> &PlayerUnit()
{
  static NoDestroy<LLink<AIBrain>> unit;
  return unit._value;
}
} // namespace AIStatsCampaignState

void AIStatsCampaign::Clear() { AIStatsCampaignState::PlayerUnit() = nullptr; }

AIBrain *AIStatsCampaign::GetPlayerUnit() { return AIStatsCampaignState::PlayerUnit().GetLink(); }

void AIStatsCampaign::SetPlayerUnit(AIBrain *brain) { AIStatsCampaignState::PlayerUnit() = brain; }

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
