// A display for tests: answers the simulation and activity flags it is given, an id and a
// child, and counts its refreshes.
#pragma once

#include "ui/AbstractOptionsUI.h"

class TestDisplay : public AbstractOptionsUI
{
public:
  explicit TestDisplay(int32_t idd = -1, bool simulation = true, bool active = true)
      : _idd(idd), _simulation(simulation), _active(active)
  {
  }
  ~TestDisplay() override { delete _child; }

  int32_t GetIDD() const override { return _idd; }
  AbstractOptionsUI *GetChild() const override { return _child; }
  bool IsSimulationEnabled() const override { return _simulation; }
  bool IsDisplayEnabled() const override { return _active; }
  void Refresh() override { _refreshes++; }

  int32_t _idd;
  bool _simulation;
  bool _active;
  TestDisplay *_child = nullptr; // owned
  int32_t _refreshes = 0;
};
