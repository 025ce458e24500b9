#include "sound/SoundSystem.h"

#include "sound/OALStubs.h"
#include "sound/SoundScene.h"
#include "sound/SoundSystemOAL.h"

AbstractSoundSystem *GSoundSystem = nullptr;
SoundScene *GSoundScene = nullptr;

void CreateSoundSystem()
{
  DestroySoundSystem();
  GSoundSystem = new SoundSystemOAL();
  GSoundScene = new SoundScene(GSoundSystem);
  GSoundSystem->SetListener(Vector3P(0, 0, 0), Vector3P(0, 0, 0), Vector3P(0, 0, 1), Vector3P(0, 1, 0));
}

void DestroySoundSystem()
{
  if (!GSoundSystem && !GSoundScene)
    return;
  if (GSoundScene)
  {
    GSoundScene->Clear();
    delete GSoundScene;
    GSoundScene = nullptr;
  }
  delete GSoundSystem;
  GSoundSystem = nullptr;
  ReportOALStubCalls();
}
