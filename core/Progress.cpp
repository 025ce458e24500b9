#include "core/Progress.h"

#include "core/MemFunctions.h"

namespace ProgressSlot
{

// The current block; kept past static destruction so late keep-alives find it empty.
Ref<Progress> &Current()
{
  static NoDestroy<Ref<Progress>> current;
  return current._value;
}

IProgressDisplay *Display = nullptr;

} // namespace ProgressSlot

void Progress::Refresh()
{
  Progress *current = ProgressSlot::Current().GetRef();
  if (current && ProgressSlot::Display)
    ProgressSlot::Display->OnRefresh(*current);
}

IProgressDisplay *SetProgressDisplay(IProgressDisplay *display)
{
  IProgressDisplay *previous = ProgressSlot::Display;
  ProgressSlot::Display = display;
  return previous;
}

IProgressDisplay *GetProgressDisplay() { return ProgressSlot::Display; }

Ref<Progress> StartProgress(const RefString &title, const char *displayClass, float expectedWork)
{
  Ref<Progress> progress = new Progress(title, displayClass ? displayClass : "");
  progress->AddExpectedWork(expectedWork);
  ProgressSlot::Current() = progress;
  if (ProgressSlot::Display)
    ProgressSlot::Display->OnStart(*progress);
  return progress;
}

void AddProgressExpected(float work)
{
  Progress *current = ProgressSlot::Current().GetRef();
  if (!current)
    return;
  current->AddExpectedWork(work);
  if (ProgressSlot::Display)
    ProgressSlot::Display->OnAdvance(*current);
}

void AdvanceProgress(float work)
{
  Progress *current = ProgressSlot::Current().GetRef();
  if (!current)
    return;
  current->AddDoneWork(work);
  if (ProgressSlot::Display)
    ProgressSlot::Display->OnAdvance(*current);
}

void FinishProgress(Progress *progress)
{
  if (!progress)
    return;
  // The block stays alive until the display has let it go.
  Ref<Progress> hold(progress);
  if (ProgressSlot::Current().GetRef() == progress)
    ProgressSlot::Current() = Ref<Progress>();
  if (ProgressSlot::Display)
    ProgressSlot::Display->OnFinish(*progress);
}

Progress *GetCurrentProgress() { return ProgressSlot::Current().GetRef(); }

bool IsProgressCurrent() { return ProgressSlot::Current().GetRef() != nullptr; }

bool IsProgressShown()
{
  const Progress *progress = ProgressSlot::Current().GetRef();
  return progress && (!progress->GetTitle().IsEmpty() || !progress->GetDisplayClass().IsEmpty());
}

void RefreshCurrentProgress() { Progress::Refresh(); }

void ReleaseProgressRoot()
{
  Ref<Progress> current = ProgressSlot::Current();
  if (current)
    FinishProgress(current.GetRef());
}
