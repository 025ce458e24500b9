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
  float loudness = volume * pars.vol;
  if (pars.name.GetLength() == 0 || !(loudness >= 1e-6f))
  {
    CutSlots(_envSounds, slot, slot + 1);
    return;
  }
  AbstractWave *wave = SlotWave(_envSounds[slot], pars.name, false, true);
  if (!wave)
    return;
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
  AbstractWave *wave = SlotWave(_envRandomSounds[slot], pars.name, true, false);
  if (!wave)
    return;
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

void SoundScene::CutSlots(AutoArray<Ref<AbstractWave>> &slots, int32_t from, int32_t to)
{
  for (int32_t i = from; i < to && i < slots.Size(); i++)
    if (slots[i])
    {
      slots[i]->Stop();
      slots[i] = nullptr;
    }
}

void SoundScene::CutSlots(AutoArray<Ref<AbstractWave>> &slots, int32_t count)
{
  if (slots.Size() <= count)
    return;
  CutSlots(slots, count, slots.Size());
  slots.Resize(count);
}

AbstractWave *SoundScene::SlotWave(Ref<AbstractWave> &slot, const RefString &name, bool positional, bool looping)
{
  if (slot && slot->GetName() != name)
  {
    slot->Stop();
    slot = nullptr;
  }
  if (!slot && _system)
    slot = _system->CreateWave(name.Text(), positional, looping);
  return slot.GetRef();
}
