#include "core/RefCount.h"

void RefCount::OnLastRelease() { delete this; }
