// The OpenAL 1.1 and EFX entry points that the sound back end calls, as the server's own
// functions: none plays anything. Each logs "OAL API function was called, which should not
// happen on this platform!" on its first call and counts the rest (the sound scene calls
// some every frame); the counts are reported at shut-down. Each returns 0 (no object, no
// error, false) and leaves its arguments untouched. No audio library is linked.
#pragma once

#include <cstdint>

using ALboolean = uint8_t;
using ALchar = char;
using ALint = int32_t;
using ALuint = uint32_t;
using ALsizei = int32_t;
using ALenum = int32_t;
using ALfloat = float;
using ALCboolean = uint8_t;
using ALCchar = char;
using ALCint = int32_t;
using ALCenum = int32_t;
struct ALCdevice;
struct ALCcontext;

// The stubs, in table order.
#define VEXA_OAL_STUBS(X)                                                                                              \
  X(alcOpenDevice)                                                                                                     \
  X(alcCloseDevice)                                                                                                    \
  X(alcCreateContext)                                                                                                  \
  X(alcDestroyContext)                                                                                                 \
  X(alcMakeContextCurrent)                                                                                             \
  X(alcGetError)                                                                                                       \
  X(alcIsExtensionPresent)                                                                                             \
  X(alGetError)                                                                                                        \
  X(alIsExtensionPresent)                                                                                              \
  X(alDistanceModel)                                                                                                   \
  X(alDopplerFactor)                                                                                                   \
  X(alListenerf)                                                                                                       \
  X(alListener3f)                                                                                                      \
  X(alListenerfv)                                                                                                      \
  X(alGenSources)                                                                                                      \
  X(alDeleteSources)                                                                                                   \
  X(alSourcef)                                                                                                         \
  X(alSource3f)                                                                                                        \
  X(alSourcei)                                                                                                         \
  X(alSource3i)                                                                                                        \
  X(alGetSourcei)                                                                                                      \
  X(alSourcePlay)                                                                                                      \
  X(alSourceStop)                                                                                                      \
  X(alSourcePause)                                                                                                     \
  X(alSourceRewind)                                                                                                    \
  X(alSourceQueueBuffers)                                                                                              \
  X(alSourceUnqueueBuffers)                                                                                            \
  X(alGenBuffers)                                                                                                      \
  X(alDeleteBuffers)                                                                                                   \
  X(alBufferData)                                                                                                      \
  X(alGenEffects)                                                                                                      \
  X(alDeleteEffects)                                                                                                   \
  X(alEffecti)                                                                                                         \
  X(alEffectf)                                                                                                         \
  X(alGenAuxiliaryEffectSlots)                                                                                         \
  X(alDeleteAuxiliaryEffectSlots)                                                                                      \
  X(alAuxiliaryEffectSloti)

// The index of each stub: OALStub_ and its name.
enum OALStubId : int32_t
{
#define VEXA_OAL_STUB_ID(name) OALStub_##name,
  VEXA_OAL_STUBS(VEXA_OAL_STUB_ID)
#undef VEXA_OAL_STUB_ID
  OALStubCount
};

// The line every stub logs.
inline constexpr const char *OALStubCalledText = "OAL API function was called, which should not happen on this platform!";

// Counts a call of the stub; logs OALStubCalledText when it is the stub's first call since
// the last report.
void OALStubCalled(OALStubId id);
// The calls of the stub since the last report.
uint32_t GetOALStubCallCount(OALStubId id);
// The name of the stub ("alGenSources").
const char *GetOALStubName(OALStubId id);
// Logs, for every stub called more than once, "OAL API function %s was called %u times",
// then starts the counts again (the shut-down calls it once the sound system is gone).
void ReportOALStubCalls();

// ALC: devices and contexts.
ALCdevice *alcOpenDevice(const ALCchar *name);
ALCboolean alcCloseDevice(ALCdevice *device);
ALCcontext *alcCreateContext(ALCdevice *device, const ALCint *attributes);
void alcDestroyContext(ALCcontext *context);
ALCboolean alcMakeContextCurrent(ALCcontext *context);
ALCenum alcGetError(ALCdevice *device);
ALCboolean alcIsExtensionPresent(ALCdevice *device, const ALCchar *name);
// AL: state, listener, sources and buffers.
ALenum alGetError();
ALboolean alIsExtensionPresent(const ALchar *name);
void alDistanceModel(ALenum model);
void alDopplerFactor(ALfloat factor);
void alListenerf(ALenum parameter, ALfloat value);
void alListener3f(ALenum parameter, ALfloat x, ALfloat y, ALfloat z);
void alListenerfv(ALenum parameter, const ALfloat *values);
void alGenSources(ALsizei count, ALuint *sources);
void alDeleteSources(ALsizei count, const ALuint *sources);
void alSourcef(ALuint source, ALenum parameter, ALfloat value);
void alSource3f(ALuint source, ALenum parameter, ALfloat x, ALfloat y, ALfloat z);
void alSourcei(ALuint source, ALenum parameter, ALint value);
void alSource3i(ALuint source, ALenum parameter, ALint x, ALint y, ALint z);
void alGetSourcei(ALuint source, ALenum parameter, ALint *value);
void alSourcePlay(ALuint source);
void alSourceStop(ALuint source);
void alSourcePause(ALuint source);
void alSourceRewind(ALuint source);
void alSourceQueueBuffers(ALuint source, ALsizei count, const ALuint *buffers);
void alSourceUnqueueBuffers(ALuint source, ALsizei count, ALuint *buffers);
void alGenBuffers(ALsizei count, ALuint *buffers);
void alDeleteBuffers(ALsizei count, const ALuint *buffers);
void alBufferData(ALuint buffer, ALenum format, const void *data, ALsizei size, ALsizei frequency);
// EFX: effects and auxiliary effect slots.
void alGenEffects(ALsizei count, ALuint *effects);
void alDeleteEffects(ALsizei count, const ALuint *effects);
void alEffecti(ALuint effect, ALenum parameter, ALint value);
void alEffectf(ALuint effect, ALenum parameter, ALfloat value);
void alGenAuxiliaryEffectSlots(ALsizei count, ALuint *slots);
void alDeleteAuxiliaryEffectSlots(ALsizei count, const ALuint *slots);
void alAuxiliaryEffectSloti(ALuint slot, ALenum parameter, ALint value);
