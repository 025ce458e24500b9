#include "sound/BasicSpeaker.h"

#include "config/ParamEntry.h"

BasicSpeaker::BasicSpeaker(const ParamEntry &voiceClass) : _voice(voiceClass.GetName()) {}
