// A display for tests: answers the simulation and activity flags it is given, an id and a
// child, and counts its refreshes.
#pragma once

#include "ui/Display.h"

class TestDisplay : public Display
{
public:
  explicit TestDisplay(int32_t idd = -1, bool simulation = true, bool active = true)
      : Display(idd), _simulation(simulation), _active(active)
  {
  }

  AbstractOptionsUI *GetChild() const override { return _child.GetRef(); }
  bool IsSimulationEnabled() const override { return _simulation; }
  bool IsDisplayEnabled() const override { return _active; }
  void Refresh() override { _refreshes++; }

  bool _simulation;
  bool _active;
  Ref<TestDisplay> _child; // the display opened over this one
  int32_t _refreshes = 0;
};
