#include "sound/OALStubs.h"

#include "core/AppFrameFunctions.h"

#include <atomic>

namespace
{

const char *const StubNames[OALStubCount] = {
#define VEXA_OAL_STUB_NAME(name) #name,
    VEXA_OAL_STUBS(VEXA_OAL_STUB_NAME)
#undef VEXA_OAL_STUB_NAME
};

std::atomic<uint32_t> StubCalls[OALStubCount];

} // namespace

void OALStubCalled(OALStubId id)
{
  if (StubCalls[id].fetch_add(1, std::memory_order_relaxed) == 0)
    LogLine("%s", OALStubCalledText);
}

uint32_t GetOALStubCallCount(OALStubId id) { return StubCalls[id].load(std::memory_order_relaxed); }

const char *GetOALStubName(OALStubId id) { return StubNames[id]; }

void ReportOALStubCalls()
{
  for (int32_t i = 0; i < OALStubCount; i++)
  {
    uint32_t calls = StubCalls[i].exchange(0, std::memory_order_relaxed);
    if (calls > 1)
      LogLine("OAL API function %s was called %u times", StubNames[i], calls);
  }
}

ALCdevice *alcOpenDevice(const ALCchar *)
{
  OALStubCalled(OALStub_alcOpenDevice);
  return nullptr;
}

ALCboolean alcCloseDevice(ALCdevice *)
{
  OALStubCalled(OALStub_alcCloseDevice);
  return 0;
}

ALCcontext *alcCreateContext(ALCdevice *, const ALCint *)
{
  OALStubCalled(OALStub_alcCreateContext);
  return nullptr;
}

void alcDestroyContext(ALCcontext *) { OALStubCalled(OALStub_alcDestroyContext); }

ALCboolean alcMakeContextCurrent(ALCcontext *)
{
  OALStubCalled(OALStub_alcMakeContextCurrent);
  return 0;
}

ALCenum alcGetError(ALCdevice *)
{
  OALStubCalled(OALStub_alcGetError);
  return 0;
}

ALCboolean alcIsExtensionPresent(ALCdevice *, const ALCchar *)
{
  OALStubCalled(OALStub_alcIsExtensionPresent);
  return 0;
}

ALenum alGetError()
{
  OALStubCalled(OALStub_alGetError);
  return 0;
}

ALboolean alIsExtensionPresent(const ALchar *)
{
  OALStubCalled(OALStub_alIsExtensionPresent);
  return 0;
}

void alDistanceModel(ALenum) { OALStubCalled(OALStub_alDistanceModel); }
void alDopplerFactor(ALfloat) { OALStubCalled(OALStub_alDopplerFactor); }
void alListenerf(ALenum, ALfloat) { OALStubCalled(OALStub_alListenerf); }
void alListener3f(ALenum, ALfloat, ALfloat, ALfloat) { OALStubCalled(OALStub_alListener3f); }
void alListenerfv(ALenum, const ALfloat *) { OALStubCalled(OALStub_alListenerfv); }
void alGenSources(ALsizei, ALuint *) { OALStubCalled(OALStub_alGenSources); }
void alDeleteSources(ALsizei, const ALuint *) { OALStubCalled(OALStub_alDeleteSources); }
void alSourcef(ALuint, ALenum, ALfloat) { OALStubCalled(OALStub_alSourcef); }
void alSource3f(ALuint, ALenum, ALfloat, ALfloat, ALfloat) { OALStubCalled(OALStub_alSource3f); }
void alSourcei(ALuint, ALenum, ALint) { OALStubCalled(OALStub_alSourcei); }
void alSource3i(ALuint, ALenum, ALint, ALint, ALint) { OALStubCalled(OALStub_alSource3i); }
void alGetSourcei(ALuint, ALenum, ALint *) { OALStubCalled(OALStub_alGetSourcei); }
void alSourcePlay(ALuint) { OALStubCalled(OALStub_alSourcePlay); }
void alSourceStop(ALuint) { OALStubCalled(OALStub_alSourceStop); }
void alSourcePause(ALuint) { OALStubCalled(OALStub_alSourcePause); }
void alSourceRewind(ALuint) { OALStubCalled(OALStub_alSourceRewind); }
void alSourceQueueBuffers(ALuint, ALsizei, const ALuint *) { OALStubCalled(OALStub_alSourceQueueBuffers); }
void alSourceUnqueueBuffers(ALuint, ALsizei, ALuint *) { OALStubCalled(OALStub_alSourceUnqueueBuffers); }
void alGenBuffers(ALsizei, ALuint *) { OALStubCalled(OALStub_alGenBuffers); }
void alDeleteBuffers(ALsizei, const ALuint *) { OALStubCalled(OALStub_alDeleteBuffers); }
void alBufferData(ALuint, ALenum, const void *, ALsizei, ALsizei) { OALStubCalled(OALStub_alBufferData); }
void alGenEffects(ALsizei, ALuint *) { OALStubCalled(OALStub_alGenEffects); }
void alDeleteEffects(ALsizei, const ALuint *) { OALStubCalled(OALStub_alDeleteEffects); }
void alEffecti(ALuint, ALenum, ALint) { OALStubCalled(OALStub_alEffecti); }
void alEffectf(ALuint, ALenum, ALfloat) { OALStubCalled(OALStub_alEffectf); }
void alGenAuxiliaryEffectSlots(ALsizei, ALuint *) { OALStubCalled(OALStub_alGenAuxiliaryEffectSlots); }
void alDeleteAuxiliaryEffectSlots(ALsizei, const ALuint *) { OALStubCalled(OALStub_alDeleteAuxiliaryEffectSlots); }
void alAuxiliaryEffectSloti(ALuint, ALenum, ALint) { OALStubCalled(OALStub_alAuxiliaryEffectSloti); }
