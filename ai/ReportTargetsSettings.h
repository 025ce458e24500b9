// How the AI weighs changes of its targets when it reports them: factors by the number of
// changes and the cost of reporting to an empty group, read from the root config at start-up.
#pragma once

#include <cstdint>

// Number of change factors.
constexpr int32_t ReportTargetsFactorCount = 5;
// Factors of "ReportTargetsChangeFactors" (defaults 3.0, 2.5, 2.0, 1.6, 1.3).
extern float GReportTargetsChangeFactors[ReportTargetsFactorCount];
// "ReportTargetsEmptyGroupCost" (default 0.4).
extern float GReportTargetsEmptyGroupCost;
