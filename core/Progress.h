// Loading progress as every folder reaches it: a block of expected and done work that a
// long step starts with a title, advances, refreshes and closes. The display that shows
// the current block lives above the core; the user interface installs it at start-up.
// Without an installed display the blocks are still counted and made current, but nothing
// is shown.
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
  // The resource class of the display ("" for the world loading display).
  const RefString &GetDisplayClass() const { return _displayClass; }
  // The date line the display shows under the title.
  const RefString &GetDate() const { return _date; }
  void SetDate(const RefString &date) { _date = date; }
  // Adds to the work expected before the block ends (units are the caller's: bytes of
  // files to read and weighted objects).
  void AddExpectedWork(float work) { _expectedWork += work; }
  float GetExpectedWork() const { return _expectedWork; }
  // Adds to the work done; the display shows done against expected.
  void AddDoneWork(float work) { _doneWork += work; }
  float GetDoneWork() const { return _doneWork; }

  // Refreshes the current block through the installed display; nothing when no block is
  // current or no display is installed.
  static void Refresh();

private:
  RefString _title;
  RefString _displayClass;
  RefString _date;
  float _expectedWork = 0;
  float _doneWork = 0;
};

// The display of the current progress block. Each call gets the block it concerns.
class IProgressDisplay
{
public:
  virtual ~IProgressDisplay() = default;
  // A block has started and become current.
  virtual void OnStart(Progress &block) = 0;
  // Work was added to the current block (expected or done).
  virtual void OnAdvance(Progress &block) = 0;
  // The current block is to be drawn again (a keep-alive of a long step).
  virtual void OnRefresh(Progress &block) = 0;
  // The block has ended; it is no longer current.
  virtual void OnFinish(Progress &block) = 0;
};

// Installs the display of progress blocks (null empties the slot); answers the previous one.
IProgressDisplay *SetProgressDisplay(IProgressDisplay *display);
// The installed display, or null.
IProgressDisplay *GetProgressDisplay();

// Starts a block with its title, display class and expected work, and makes it current.
Ref<Progress> StartProgress(const RefString &title, const char *displayClass, float expectedWork = 0);
// Adds expected work to the current block; nothing when none is current.
void AddProgressExpected(float work);
// Adds done work to the current block; nothing when none is current.
void AdvanceProgress(float work);
// Ends the block: the display lets it go and it stops being current. A block that is not
// the current one is only told to the display.
void FinishProgress(Progress *progress);
// The current block, or null.
Progress *GetCurrentProgress();
// Whether a block is current.
bool IsProgressCurrent();
// Whether the current block shows its title or its display.
bool IsProgressShown();
// Refreshes the current block (Progress::Refresh).
void RefreshCurrentProgress();
// Releases the current block at shut-down (the display is told it ends).
void ReleaseProgressRoot();
