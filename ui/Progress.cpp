#include "ui/Progress.h"

#include "core/MemFunctions.h"

namespace
{

Ref<Progress> &Current()
{
  static NoDestroy<Ref<Progress>> current;
  return current._value;
}

} // namespace

Ref<Progress> StartProgress(const RefString &title, const char *displayClass)
{
  Ref<Progress> progress = new Progress(title, displayClass);
  Current() = progress;
  return progress;
}

void FinishProgress(Progress *progress)
{
  if (progress && Current().GetRef() == progress)
    Current() = Ref<Progress>();
}

Progress *GetCurrentProgress() { return Current().GetRef(); }

bool IsProgressCurrent() { return Current().GetRef() != nullptr; }

bool IsProgressShown()
{
  const Progress *progress = Current().GetRef();
  return progress && (!progress->GetTitle().IsEmpty() || !progress->GetDisplayClass().IsEmpty());
}

void RefreshCurrentProgress() {}

void ReleaseProgressRoot() { Current() = Ref<Progress>(); }
