// Test helper: an application-frame object that drops every message and whose fatal handler
// returns, for fuzz targets and benchmarks that run a very large number of inputs.
#pragma once

#include "core/AppFrameFunctions.h"

class SilentAppFrame : public AppFrameFunctions
{
public:
  void LogText(const char *) override {}
  void ReportText(const char *) override {}
  void FatalText(const char *) override {}
};
