#include "sound/RadioChannel.h"

#include "config/ParamEntry.h"

void RadioChannel::Init(const ParamEntry &channelClass) { _className = channelClass.GetName(); }
