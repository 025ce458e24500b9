// The loading-progress display of the user interface: it fills the core's progress slot so
// that every folder's progress blocks reach it.
// Stand-in: the display keeps the block it shows and counts its draws; it draws nothing yet.
#pragma once

#include "core/Progress.h"

#include <cstdint>

// The display of the current loading-progress block.
class ProgressDisplay : public IProgressDisplay
{
public:
  void OnStart(Progress &block) override;
  void OnAdvance(Progress &block) override;
  void OnRefresh(Progress &block) override;
  void OnFinish(Progress &block) override;

  // The block shown, or null.
  Progress *GetShown() const { return _shown.GetRef(); }
  // Draws made since the display was installed.
  int32_t GetDrawCount() const { return _draws; }

private:
  Ref<Progress> _shown; // the block on screen
  int32_t _draws = 0;   // draws made
};

// Installs the user interface's progress display in the core's slot (start-up).
void InstallProgressDisplay();
// The user interface's progress display.
ProgressDisplay &GetProgressDisplayUI();
