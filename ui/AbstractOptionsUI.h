// AbstractOptionsUI, the side of a display that the world talks to: whether the display
// lets the world simulate and be active, its id, its child display, its refresh and its
// drawing, the key events and the per-frame step it is offered. Displays are reference counted: the world and whoever opened one share it.
// Stand-in: no controls or input; a display answers the flags it was given.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class Object;

class AbstractOptionsUI : public RefCount
{
public:
  // Id of the mission display.
  static constexpr int32_t IDDMission = 46;

  AbstractOptionsUI() = default;
  ~AbstractOptionsUI() override = default;
  AbstractOptionsUI(const AbstractOptionsUI &) = delete;
  AbstractOptionsUI &operator=(const AbstractOptionsUI &) = delete;

  // The display's id; -1 for none.
  virtual int32_t GetIDD() const { return -1; }
  // The child display opened over this one, or null.
  virtual AbstractOptionsUI *GetChild() const { return nullptr; }
  // Whether the topmost display of the chain lets the world simulate.
  virtual bool IsSimulationEnabled() const { return true; }
  // Whether the topmost display of the chain lets the world be active.
  virtual bool IsDisplayEnabled() const { return true; }
  // Refreshes what the display shows.
  virtual void Refresh() {}
  // Draws the display at an opacity (0 to 1), for the vehicle it shows (may be null).
  virtual void DrawHUD(Object *vehicle, float alpha) { (void)vehicle, (void)alpha; }

  // Offered a key going down or up (controller buttons as 0x50000 plus their number); true
  // when the display took it.
  virtual bool DoKeyDown(int32_t key) { return (void)key, false; }
  virtual bool DoKeyUp(int32_t key) { return (void)key, false; }
  // The per-frame step, for the vehicle the display shows (may be null).
  virtual void OnSimulate(Object *vehicle) { (void)vehicle; }
  // The code the display was closed with; -1 while it stays open.
  virtual int32_t GetExitCode() const { return -1; }
  // Whether the display keeps the input from the user dialog, the map and the in-game UI.
  virtual bool IsInputBlocked() const { return false; }
  // The map display is told that the main map opens or closes.
  virtual void OnMapOpened() {}
  virtual void OnMapClosed() {}
  // The map display's switches that allow the compass, the watch and the GPS.
  virtual bool IsCompassAllowed() const { return true; }
  virtual bool IsWatchAllowed() const { return true; }
  virtual bool IsGPSAllowed() const { return true; }
};
