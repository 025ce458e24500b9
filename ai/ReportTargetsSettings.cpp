#include "ai/ReportTargetsSettings.h"

float GReportTargetsChangeFactors[ReportTargetsFactorCount] = {3.0f, 2.5f, 2.0f, 1.6f, 1.3f};
float GReportTargetsEmptyGroupCost = 0.4f;
