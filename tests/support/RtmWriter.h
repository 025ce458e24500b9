// Test and content helper: the bytes of a raw keyframe animation file ("RTM_0100" or
// "RTM_0101"), from bone names and per-phase model-space transforms of twelve floats.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

struct RtmRawPhase
{
  float _time = 0;
  // One transform per header bone: aside, up, direction, position.
  std::vector<std::array<float, 12>> _bones;
};

struct RtmRawFile
{
  bool _old = false; // "RTM_0100": only the step's z is stored
  float _step[3] = {0, 0, 0};
  std::vector<std::string> _boneNames;
  std::vector<RtmRawPhase> _phases;
  // Overrides of the stored counts (-1: the real ones), for damaged files.
  int32_t _phaseCount = -1;
  int32_t _boneCount = -1;
};

inline std::array<float, 12> RtmIdentity(float x = 0, float y = 0, float z = 0)
{
  return {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z};
}

namespace RtmWriterDetail
{
inline void Put(std::string &out, const void *data, size_t n) { out.append(static_cast<const char *>(data), n); }
inline void PutInt(std::string &out, int32_t v)
{
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  Put(out, b, 4);
}
inline void PutFloat(std::string &out, float f)
{
  int32_t v;
  std::memcpy(&v, &f, 4);
  PutInt(out, v);
}
inline void PutName(std::string &out, const std::string &name)
{
  char field[32] = {};
  std::memcpy(field, name.data(), name.size() < 32 ? name.size() : 32);
  Put(out, field, 32);
}
} // namespace RtmWriterDetail

inline std::string RtmRawBytes(const RtmRawFile &file)
{
  using namespace RtmWriterDetail;
  std::string out(file._old ? "RTM_0100" : "RTM_0101");
  if (file._old)
    PutFloat(out, file._step[2]);
  else
    for (float s : file._step)
      PutFloat(out, s);
  PutInt(out, file._phaseCount != -1 ? file._phaseCount : int32_t(file._phases.size()));
  PutInt(out, file._boneCount != -1 ? file._boneCount : int32_t(file._boneNames.size()));
  for (const std::string &name : file._boneNames)
    PutName(out, name);
  for (const RtmRawPhase &phase : file._phases)
  {
    PutFloat(out, phase._time);
    for (size_t b = 0; b < phase._bones.size(); b++)
    {
      PutName(out, b < file._boneNames.size() ? file._boneNames[b] : std::string());
      for (float f : phase._bones[b])
        PutFloat(out, f);
    }
  }
  return out;
}

inline bool WriteRtmRawFile(const std::string &path, const RtmRawFile &file)
{
  std::ofstream out(path, std::ios::binary);
  std::string bytes = RtmRawBytes(file);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}
