// A display: a screen of controls opened over the game (dialogs, the main display, the map,
// the minimap, the loading display, the hint display). The world draws the ones it holds
// every drawn frame. The world talks to a display through its AbstractOptionsUI side.
// Stand-in: no controls, resource classes or events yet; a display answers its idd and the
// idcs of the controls it was given, and its drawing does nothing.
#pragma once

#include "core/AutoArray.h"
#include "ui/AbstractOptionsUI.h"

#include <cstdint>

class Display : public AbstractOptionsUI
{
public:
  // A display of the resource identifier idd (-1: none).
  explicit Display(int32_t idd = -1) : _idd(idd) {}
  ~Display() override = default;

  // The resource identifier.
  int32_t GetIDD() const override { return _idd; }
  // The step that follows the hint display's drawing.
  virtual void UpdateAfterDraw() {}
  // Whether the display holds a control of idc, and its drawing.
  bool HasControl(int32_t idc) const;
  virtual void DrawControl(int32_t idc) { (void)idc; }
  // Adds a control identifier (the stand-in for loading the controls).
  void AddControl(int32_t idc) { _controls.Add(idc); }

private:
  int32_t _idd;
  AutoArray<int32_t> _controls; // the idcs of the controls held
};

// A new display of the resource class (the minimaps "RscMiniMap" and "RscMiniMapSmall");
// stand-in: an empty display that holds the map control (idc 101) of the minimaps.
Ref<Display> CreateResourceDisplay(const char *resource);
