#include "sound/SoundSystemOAL.h"

#include "sound/OALStubs.h"

namespace
{

// The listener parameters of the OpenAL interface.
const ALenum AlPosition = 0x1004;
const ALenum AlVelocity = 0x1006;
const ALenum AlOrientation = 0x100F;

} // namespace

SoundSystemOAL::SoundSystemOAL()
{
  _device = alcOpenDevice(nullptr);
  if (_device)
  {
    _context = alcCreateContext(_device, nullptr);
    alcMakeContextCurrent(_context);
  }
}

SoundSystemOAL::~SoundSystemOAL()
{
  if (_context)
  {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
  }
  if (_device)
    alcCloseDevice(_device);
}

void SoundSystemOAL::SetListener(const Vector3P &position, const Vector3P &velocity, const Vector3P &direction,
                                 const Vector3P &up)
{
  alListener3f(AlPosition, position.x, position.y, position.z);
  alListener3f(AlVelocity, velocity.x, velocity.y, velocity.z);
  const ALfloat orientation[6] = {direction.x, direction.y, direction.z, up.x, up.y, up.z};
  alListenerfv(AlOrientation, orientation);
}
