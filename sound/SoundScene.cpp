#include "sound/SoundScene.h"

#include "sound/AbstractSoundSystem.h"
#include "sound/SoundPars.h"

SoundScene::~SoundScene() { Clear(); }

void SoundScene::Reset()
{
  CutSlots(_envSounds, 0);
  CutSlots(_envRandomSounds, 0);
}

void SoundScene::StopAll()
{
  for (Ref<AbstractWave> &wave : _envSounds)
    if (wave)
      wave->Stop();
  for (Ref<AbstractWave> &wave : _envRandomSounds)
    if (wave)
      wave->Stop();
}

void SoundScene::Clear()
{
  Reset();
  _envSounds.Clear();
  _envRandomSounds.Clear();
}

Ref<AbstractWave> SoundScene::OpenAndPlay2D(const char *name, float volume, float frequency, bool applyObstruction)
{
  if (!_system || !name || !name[0])
    return Ref<AbstractWave>();
  Ref<AbstractWave> wave = _system->CreateWave(name, false, false);
  if (!wave)
    return wave;
  wave->SetVolume(volume);
  wave->SetFrequency(frequency);
  if (applyObstruction)
    wave->SetObstruction(_listenerObstruction, _listenerOcclusion);
  wave->Play();
  return wave;
}

Ref<AbstractWave> SoundScene::OpenAndPlay3D(const char *name, Object *, bool, const Vector3P &position,
                                            const Vector3P &velocity, float volume, float frequency, float distance)
{
  if (!_system || !name || !name[0])
    return Ref<AbstractWave>();
  Ref<AbstractWave> wave = _system->CreateWave(name, true, false);
  if (!wave)
    return wave;
  wave->SetVolume(volume);
  wave->SetFrequency(frequency);
  wave->SetPosition(position, velocity);
  wave->SetObstruction(1.0f, 1.0f);
  wave->SetDistance(distance);
  wave->Play();
  return wave;
}

void SoundScene::SetEnvSound(int32_t slot, const SoundPars &pars, float volume, float obstruction, float occlusion)
{
  if (slot < 0)
    return;
  if (_envSounds.Size() < slot + 1)
    _envSounds.Resize(slot + 1);
  Ref<AbstractWave> &wave = _envSounds[slot];
  float loudness = volume * pars.vol;
  if (pars.name.GetLength() == 0 || !(loudness >= 1e-6f))
  {
    if (wave)
    {
      wave->Stop();
      wave = nullptr;
    }
    return;
  }
  if (wave && wave->GetName() != pars.name)
  {
    wave->Stop();
    wave = nullptr;
  }
  if (!wave)
  {
    if (!_system)
      return;
    wave = _system->CreateWave(pars.name.Text(), false, true);
    if (!wave)
      return;
  }
  wave->SetVolume(loudness);
  wave->SetFrequency(pars.freq);
  wave->SetObstruction(obstruction, occlusion);
  wave->Play();
}

void SoundScene::PlayEnvRandomSound(int32_t slot, const SoundPars &pars, const Vector3P &position, float volume,
                                    float obstruction, float occlusion)
{
  if (slot < 0 || pars.name.GetLength() == 0)
    return;
  if (_envRandomSounds.Size() < slot + 1)
    _envRandomSounds.Resize(slot + 1);
  Ref<AbstractWave> &wave = _envRandomSounds[slot];
  if (wave && wave->GetName() != pars.name)
  {
    wave->Stop();
    wave = nullptr;
  }
  if (!wave)
  {
    if (!_system)
      return;
    wave = _system->CreateWave(pars.name.Text(), true, false);
    if (!wave)
      return;
  }
  wave->SetVolume(volume * pars.vol);
  wave->SetFrequency(pars.freq);
  wave->SetPosition(position, Vector3P());
  wave->SetDistance(pars.distance);
  wave->SetObstruction(obstruction, occlusion);
  wave->Play();
}

void SoundScene::SetEnvSoundCount(int32_t count)
{
  if (count < 0)
    count = 0;
  CutSlots(_envSounds, count);
  CutSlots(_envRandomSounds, count);
}

AbstractWave *SoundScene::GetEnvSound(int32_t slot) const
{
  return slot >= 0 && slot < _envSounds.Size() ? _envSounds[slot].GetRef() : nullptr;
}

AbstractWave *SoundScene::GetEnvRandomSound(int32_t slot) const
{
  return slot >= 0 && slot < _envRandomSounds.Size() ? _envRandomSounds[slot].GetRef() : nullptr;
}

void SoundScene::SetListenerObstruction(float obstruction, float occlusion)
{
  _listenerObstruction = obstruction;
  _listenerOcclusion = occlusion;
}

void SoundScene::CutSlots(AutoArray<Ref<AbstractWave>> &slots, int32_t count)
{
  if (slots.Size() <= count)
    return;
  for (int32_t i = count; i < slots.Size(); i++)
    if (slots[i])
    {
      slots[i]->Stop();
      slots[i] = nullptr;
    }
  slots.Resize(count);
}
