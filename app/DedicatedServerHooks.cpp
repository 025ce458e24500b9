#include "app/DedicatedServerHooks.h"

#include "app/UserData.h"
#include "app/engine/Engine.h"
#include "files/FileServer.h"
#include "sound/AbstractSoundSystem.h"
#include "sound/SoundSystem.h"
#include "textures/AbstractTextBank.h"

bool IsDedicatedServer() { return true; }

void SetDedicatedServer(bool) {}

bool IsAppPaused() { return false; }

bool IsAppActive() { return true; }

float GetScriptTimeBudget() { return 0.003f; }

bool UseAlternativeMenus() { return false; }

bool IsBloodDisabled() { return false; }

bool IsProgramBankOpen() { return GetArgumentBank()._wasOpen; }

bool HasProgramMission() { return GetArgumentBank()._isMission; }

void OnMainMenuChildClosed() {}

void ApplyInputDeviceSettings() {}

void OnProgressFrameDrawn() {}

void OnBankReleased(QFBank *bank)
{
  if (GSoundSystem)
    GSoundSystem->ReleaseBank(bank);
  if (AbstractTextBank *textBank = EngineTextBank())
    textBank->OnBankReleased(bank);
  if (GFileServer)
    GFileServer->FlushBank(bank);
}

void FileServerStart()
{
  if (GFileServer)
    GFileServer->Start();
}

void FileServerWait(int ms)
{
  if (GFileServer)
    GFileServer->WaitForCurrentRequest(ms);
}

void FileServerDeliverCompleted()
{
  if (GFileServer)
    GFileServer->RunDeferredHandlers(0);
}

void FileServerUpdate()
{
  if (GFileServer)
    GFileServer->Update();
}
