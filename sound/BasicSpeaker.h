// BasicSpeaker, the voice that speaks radio messages: built from a voice class of CfgVoice.
// Stand-in: it keeps the voice class's name; no words or speech yet.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"

class ParamEntry;

class BasicSpeaker : public RefCount
{
public:
  // The speaker of the voice class (a class of CfgVoice).
  explicit BasicSpeaker(const ParamEntry &voiceClass);

  // The name of the voice class.
  const RefString &GetVoice() const { return _voice; }

private:
  RefString _voice;
};
