// Test helper: a sound system that opens waves which only record how they are steered, and
// a scope that installs it with a sound scene as the program's sound system.
#pragma once

#include "sound/AbstractSoundSystem.h"
#include "sound/SoundScene.h"
#include "sound/SoundSystem.h"

#include <string>
#include <vector>

// A wave that records its settings; it plays until a test ends it.
class RecordingWave : public AbstractWave
{
public:
  RecordingWave(const char *name, bool positional, bool looping)
      : AbstractWave(name), _positional(positional), _looping(looping)
  {
  }
  void Play() override { _plays++; }
  void Stop() override { _stops++; }
  void SetVolume(float volume) override { _volume = volume; }
  void SetFrequency(float frequency) override { _frequency = frequency; }
  void SetPosition(const Vector3P &position, const Vector3P &velocity) override
  {
    _position = position;
    _velocity = velocity;
  }
  void SetObstruction(float obstruction, float occlusion) override
  {
    _obstruction = obstruction;
    _occlusion = occlusion;
  }
  void SetDistance(float distance) override { _distance = distance; }
  bool IsTerminated() const override { return _terminated; }

  bool _positional, _looping;
  int _plays = 0, _stops = 0;
  float _volume = -1, _frequency = -1, _distance = -1, _obstruction = -1, _occlusion = -1;
  Vector3P _position, _velocity;
  bool _terminated = false;
};

class RecordingSoundSystem : public AbstractSoundSystem
{
public:
  void SetListener(const Vector3P &position, const Vector3P &, const Vector3P &direction, const Vector3P &) override
  {
    _listenerCalls++;
    _listener = position;
    _listenerDirection = direction;
  }
  Ref<AbstractWave> CreateWave(const char *name, bool positional, bool looping) override
  {
    Ref<RecordingWave> wave(new RecordingWave(name, positional, looping));
    _waves.push_back(wave);
    return Ref<AbstractWave>(wave.GetRef());
  }
  // The waves opened with the name, in order.
  std::vector<RecordingWave *> Opened(const std::string &name) const
  {
    std::vector<RecordingWave *> found;
    for (const Ref<RecordingWave> &wave : _waves)
      if (name == wave->GetName().Text())
        found.push_back(wave.GetRef());
    return found;
  }

  std::vector<Ref<RecordingWave>> _waves;
  int _listenerCalls = 0;
  Vector3P _listener, _listenerDirection;
};

// Installs a recording sound system and a scene over it as the program's sound system.
struct RecordingSoundScope
{
  RecordingSoundScope()
  {
    GSoundSystem = &_system;
    GSoundScene = new SoundScene(&_system);
  }
  ~RecordingSoundScope()
  {
    delete GSoundScene;
    GSoundScene = nullptr;
    GSoundSystem = nullptr;
  }
  RecordingSoundScope(const RecordingSoundScope &) = delete;
  RecordingSoundScope &operator=(const RecordingSoundScope &) = delete;

  RecordingSoundSystem _system;
};
