#include "ui/Progress.h"

#include "core/MemFunctions.h"

void ProgressDisplay::OnStart(Progress &block)
{
  _shown = &block;
  _draws++;
}

void ProgressDisplay::OnAdvance(Progress &block)
{
  if (_shown.GetRef() == &block)
    _draws++;
}

void ProgressDisplay::OnRefresh(Progress &block)
{
  if (_shown.GetRef() == &block)
    _draws++;
}

void ProgressDisplay::OnFinish(Progress &block)
{
  if (_shown.GetRef() == &block)
    _shown = Ref<Progress>();
}

ProgressDisplay &GetProgressDisplayUI()
{
  static NoDestroy<ProgressDisplay> display;
  return display._value;
}

void InstallProgressDisplay() { SetProgressDisplay(&GetProgressDisplayUI()); }
