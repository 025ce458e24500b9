// Loading progress: a block of expected and done work shown on a display while a long
// step runs; the current block is refreshed by every keep-alive of the start-up.
// Stand-in: blocks become current and end; nothing is shown or counted yet.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"

// One progress block; the handle is counted.
class Progress : public RefCount
{
public:
  // A block with its title and the resource class of its display.
  Progress(const RefString &title, const char *displayClass) : _title(title), _displayClass(displayClass) {}

  // The title.
  const RefString &GetTitle() const { return _title; }
  // The resource class of its display (empty for none).
  const RefString &GetDisplayClass() const { return _displayClass; }

private:
  RefString _title;
  RefString _displayClass;
};

// Starts a block with its title and display, and makes it the current block.
Ref<Progress> StartProgress(const RefString &title, const char *displayClass);
// Ends the block: its display is finished and released; it stops being current.
void FinishProgress(Progress *progress);
// Whether a block is current.
bool IsProgressCurrent();
// Whether the current block shows its title or its display.
bool IsProgressShown();
// Refreshes the current block (draws its display); nothing when none is current.
void RefreshCurrentProgress();
// Releases the current block at shut-down.
void ReleaseProgressRoot();
