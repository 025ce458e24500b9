// Diagnostic graphs: values plotted over time in the engine's frame-rate overlay. A graph
// answers its lines and points; FpsGraph plots the engine's own frame durations.
#pragma once

#include "core/Color.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class IDiagGraph : public RefCount
{
public:
  ~IDiagGraph() override = default;

  // The title drawn above the graph.
  virtual RefString GetTitle() const = 0;
  virtual int32_t GetLineCount() const = 0;
  virtual int32_t GetPointCount(int32_t line) const = 0;
  // Point i of a line: its width along the time axis and its value.
  virtual void GetPoint(int32_t line, int32_t i, float &width, float &value) const = 0;
  virtual PackedColor GetLineColor(int32_t line) const = 0;
  // The longest stretch of time shown.
  virtual float GetTimeRange() const = 0;
  // Whether the graph is drawn in the statistics mode.
  virtual bool IsShownInMode(int32_t mode) const = 0;
};

// The graph of an engine's 64 frame durations, the newest first.
class FpsGraph : public IDiagGraph
{
public:
  // Plots the 64 durations (oldest first, milliseconds) that durations points to; they must
  // outlive the graph.
  explicit FpsGraph(const uint32_t *durations) : _durations(durations) {}

  RefString GetTitle() const override { return RefString("Frame Duration"); }
  int32_t GetLineCount() const override { return 1; }
  int32_t GetPointCount(int32_t) const override { return PointCount; }
  // Point j is duration 63 - j, as both its width and its value.
  void GetPoint(int32_t line, int32_t j, float &width, float &value) const override;
  PackedColor GetLineColor(int32_t) const override { return PackedColor(0xFFFFFFFF); }
  float GetTimeRange() const override { return 4999.0f; }
  // Shown in mode 1 only.
  bool IsShownInMode(int32_t mode) const override { return mode == 1; }

private:
  static constexpr int32_t PointCount = 64;
  const uint32_t *_durations;
};
