// The abstract graphics engine: frame protocol, texture bank, screen texts and fonts; the
// server fills it with an engine that draws nothing. One global engine, GEngine.
// Stand-in: only the operations of start-up and shut-down exist, and none is created yet.
#pragma once

#include <cstdint>

class Engine
{
public:
  Engine() = default;
  virtual ~Engine() = default;
  Engine(const Engine &) = delete;
  Engine &operator=(const Engine &) = delete;

  // Brings the engine up once the world exists (fonts, screen texts).
  virtual void StartUp() {}
  // Stores the tick at which the start-up ended (milliseconds).
  void SetStartTime(uint32_t tick) { _startTime = tick; }
  // Sets the texture bank's working factor to factor times its base factor.
  virtual void ScaleTextureBankFactor(float factor) { (void)factor; }
  // Brackets a saved game.
  virtual void BeginSaving() {}
  virtual void EndSaving() {}
  // Prepares the engine for its destruction.
  virtual void PrepareShutdown() {}
  // Releases every shape the engine holds.
  virtual void ReleaseAllShapes() {}

protected:
  uint32_t _startTime = 0; // tick at the end of the start-up
};

// The engine; null until the start-up creates it.
extern Engine *GEngine;
