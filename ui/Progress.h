// Loading progress: a block of expected and done work shown on a display while a long
// step runs; the current block is refreshed by every keep-alive of the start-up.
// Stand-in: blocks become current and end and count their expected work; nothing is
// shown yet.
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
  // Adds to the work expected before the block ends.
  void AddExpectedWork(float work) { _expectedWork += work; }
  float GetExpectedWork() const { return _expectedWork; }

  // Adds work expected of the block (the bar's length; units are the caller's).
  void AddExpected(float work) { _expected += work; }
  float GetExpected() const { return _expected; }

private:
  float _expected = 0; // expected work
  RefString _title;
  RefString _displayClass;
  RefString _date;
  float _expectedWork = 0; // work units (bytes of files to read and weighted objects)
};

// Starts a block with its title and display, and makes it the current block.
Ref<Progress> StartProgress(const RefString &title, const char *displayClass);
// Ends the block: its display is finished and released; it stops being current.
void FinishProgress(Progress *progress);
// The current block, or null.
Progress *GetCurrentProgress();
// Whether a block is current.
bool IsProgressCurrent();
// Whether the current block shows its title or its display.
bool IsProgressShown();
// Refreshes the current block (draws its display); nothing when none is current.
void RefreshCurrentProgress();
// Releases the current block at shut-down.
void ReleaseProgressRoot();
