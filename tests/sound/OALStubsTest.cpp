// The OpenAL stand-ins: every stub logs the one line on its first call, answers 0 and
// leaves its arguments alone; later calls are only counted and reported at the end. The
// sound system over them exists and produces nothing.
#include "sound/OALStubs.h"
#include "sound/SoundSystem.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

TEST(OALStubs, EachStubLogsItsFirstCallAnswersZeroAndCountsTheRest)
{
  ALuint ids[2] = {7, 7};
  ALint value = 7;
  ALfloat floats[6] = {};
  // Each call answers the stub's result as an integer (0 for the stubs without one).
  const struct
  {
    OALStubId id;
    std::function<intptr_t()> call;
  } cases[] = {
      {OALStub_alcOpenDevice, [] { return intptr_t(alcOpenDevice(nullptr)); }},
      {OALStub_alcCloseDevice, [] { return intptr_t(alcCloseDevice(nullptr)); }},
      {OALStub_alcCreateContext, [] { return intptr_t(alcCreateContext(nullptr, nullptr)); }},
      {OALStub_alcDestroyContext, [] { return alcDestroyContext(nullptr), intptr_t(0); }},
      {OALStub_alcMakeContextCurrent, [] { return intptr_t(alcMakeContextCurrent(nullptr)); }},
      {OALStub_alcGetError, [] { return intptr_t(alcGetError(nullptr)); }},
      {OALStub_alcIsExtensionPresent, [] { return intptr_t(alcIsExtensionPresent(nullptr, "ALC_EXT_EFX")); }},
      {OALStub_alGetError, [] { return intptr_t(alGetError()); }},
      {OALStub_alIsExtensionPresent, [] { return intptr_t(alIsExtensionPresent("AL_EXT_vorbis")); }},
      {OALStub_alDistanceModel, [] { return alDistanceModel(1), intptr_t(0); }},
      {OALStub_alDopplerFactor, [] { return alDopplerFactor(1), intptr_t(0); }},
      {OALStub_alListenerf, [] { return alListenerf(1, 1), intptr_t(0); }},
      {OALStub_alListener3f, [] { return alListener3f(1, 1, 2, 3), intptr_t(0); }},
      {OALStub_alListenerfv, [&] { return alListenerfv(1, floats), intptr_t(0); }},
      {OALStub_alGenSources, [&] { return alGenSources(2, ids), intptr_t(0); }},
      {OALStub_alDeleteSources, [&] { return alDeleteSources(2, ids), intptr_t(0); }},
      {OALStub_alSourcef, [] { return alSourcef(1, 1, 1), intptr_t(0); }},
      {OALStub_alSource3f, [] { return alSource3f(1, 1, 1, 2, 3), intptr_t(0); }},
      {OALStub_alSourcei, [] { return alSourcei(1, 1, 1), intptr_t(0); }},
      {OALStub_alSource3i, [] { return alSource3i(1, 1, 1, 2, 3), intptr_t(0); }},
      {OALStub_alGetSourcei, [&] { return alGetSourcei(1, 1, &value), intptr_t(0); }},
      {OALStub_alSourcePlay, [] { return alSourcePlay(1), intptr_t(0); }},
      {OALStub_alSourceStop, [] { return alSourceStop(1), intptr_t(0); }},
      {OALStub_alSourcePause, [] { return alSourcePause(1), intptr_t(0); }},
      {OALStub_alSourceRewind, [] { return alSourceRewind(1), intptr_t(0); }},
      {OALStub_alSourceQueueBuffers, [&] { return alSourceQueueBuffers(1, 2, ids), intptr_t(0); }},
      {OALStub_alSourceUnqueueBuffers, [&] { return alSourceUnqueueBuffers(1, 2, ids), intptr_t(0); }},
      {OALStub_alGenBuffers, [&] { return alGenBuffers(2, ids), intptr_t(0); }},
      {OALStub_alDeleteBuffers, [&] { return alDeleteBuffers(2, ids), intptr_t(0); }},
      {OALStub_alBufferData, [&] { return alBufferData(1, 1, floats, 4, 22050), intptr_t(0); }},
      {OALStub_alGenEffects, [&] { return alGenEffects(2, ids), intptr_t(0); }},
      {OALStub_alDeleteEffects, [&] { return alDeleteEffects(2, ids), intptr_t(0); }},
      {OALStub_alEffecti, [] { return alEffecti(1, 1, 1), intptr_t(0); }},
      {OALStub_alEffectf, [] { return alEffectf(1, 1, 1), intptr_t(0); }},
      {OALStub_alGenAuxiliaryEffectSlots, [&] { return alGenAuxiliaryEffectSlots(2, ids), intptr_t(0); }},
      {OALStub_alDeleteAuxiliaryEffectSlots, [&] { return alDeleteAuxiliaryEffectSlots(2, ids), intptr_t(0); }},
      {OALStub_alAuxiliaryEffectSloti, [] { return alAuxiliaryEffectSloti(1, 1, 1), intptr_t(0); }},
  };
  ASSERT_EQ(std::size(cases), size_t(OALStubCount));
  ASSERT_EQ(OALStubCount, 37);
  {
    CaptureAppFrame capture;
    ReportOALStubCalls(); // counts from 0
  }
  CaptureAppFrame capture;
  for (const auto &c : cases)
  {
    const char *name = GetOALStubName(c.id);
    capture.Clear();
    EXPECT_EQ(c.call(), 0) << name;
    EXPECT_EQ(capture.Logs(), std::vector<std::string>{OALStubCalledText}) << name;
    EXPECT_EQ(c.call(), 0) << name;
    EXPECT_EQ(c.call(), 0) << name;
    EXPECT_EQ(capture.Logs().size(), 1u) << name;
    EXPECT_EQ(GetOALStubCallCount(c.id), 3u) << name;
  }
  EXPECT_EQ(ids[0], 7u);
  EXPECT_EQ(ids[1], 7u);
  EXPECT_EQ(value, 7);

  capture.Clear();
  ReportOALStubCalls();
  std::vector<std::string> logs = capture.Logs();
  ASSERT_EQ(logs.size(), size_t(OALStubCount));
  EXPECT_EQ(logs[0], "OAL API function alcOpenDevice was called 3 times");
  EXPECT_EQ(GetOALStubCallCount(OALStub_alcOpenDevice), 0u);
}

TEST(OALStubs, TheSoundSystemExistsOverTheStubsAndReportsAtItsEnd)
{
  CaptureAppFrame capture;
  ReportOALStubCalls();
  capture.Clear();
  CreateSoundSystem();
  ASSERT_NE(GSoundSystem, nullptr);
  ASSERT_NE(GSoundScene, nullptr);
  CreateSoundSystem(); // the previous system and scene go first
  size_t created = capture.Logs().size();
  EXPECT_GT(created, 0u);
  for (const std::string &line : capture.Logs())
    EXPECT_TRUE(line == OALStubCalledText || line.rfind("OAL API function ", 0) == 0) << line;
  DestroySoundSystem();
  EXPECT_EQ(GSoundSystem, nullptr);
  EXPECT_EQ(GSoundScene, nullptr);
  std::vector<std::string> logs = capture.Logs();
  EXPECT_NE(std::find(logs.begin(), logs.end(), "OAL API function alListener3f was called 2 times"), logs.end());
  capture.Clear();
  DestroySoundSystem(); // nothing left: nothing happens
  EXPECT_TRUE(capture.Logs().empty());
}

} // namespace
