#include "animation/AnimationRT.h"
#include "core/UnixPath.h"

#include "core/AppFrameFunctions.h"
#include "core/ScalarMath.h"
#include "files/QIFStreamB.h"
#include "files/QIStream.h"
#include "files/QOFStream.h"
#include "files/SerializeBinStream.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace AnimationRTFile
{

// "BMTR" read as one little-endian 32-bit value.
constexpr uint32_t BinMagic = uint32_t('B') | uint32_t('M') << 8 | uint32_t('T') << 16 | uint32_t('R') << 24;
constexpr int32_t RawBoneRecord = 80;   // name field and twelve floats
constexpr int32_t NameField = 32;
constexpr int32_t WindowLimit = 262144; // bytes of phases a streamed window holds
constexpr int32_t ErrBadFormat = 4;
constexpr int32_t ErrBadVersion = 3;
constexpr int32_t ErrWindowed = 6;

int64_t Remaining(const QIStream &in)
{
  int64_t left = in.GetDataSize() - in.TellG();
  return left > 0 ? left : 0;
}

// Reads a 32-byte name field (the 32nd byte ends it whatever it holds), lower-cased.
bool ReadName(QIStream &in, char (&name)[NameField])
{
  size_t got = in.Read(name, NameField);
  name[NameField - 1] = 0;
  for (char &c : name)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return got == size_t(NameField);
}

bool ReadInt(QIStream &in, int32_t &value)
{
  uint8_t b[4];
  if (in.Read(b, 4) != 4)
    return false;
  value = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  return true;
}

bool ReadFloat(QIStream &in, float &value)
{
  int32_t bits = 0;
  if (!ReadInt(in, bits))
    return false;
  value = std::bit_cast<float>(bits);
  return true;
}

// The quiet lookup of a bone by name, ignoring ASCII case.
int32_t FindBoneQuiet(const Skeleton &skeleton, const char *name)
{
  for (int32_t i = 0; i < skeleton.NBones(); i++)
    if (strncasecmp(skeleton.GetBoneName(i).Text(), name, 255) == 0)
      return i;
  return -1;
}

int16_t SaturateInt16(float value)
{
  float r = std::nearbyint(value);
  if (!(r >= -32768.0f))
    return r != r ? 0 : int16_t(-32768);
  if (r > 32767.0f)
    return 32767;
  return int16_t(r);
}

void SkipRawPhase(QIStream &in, int32_t boneCount)
{
  int64_t n = 4 + int64_t(RawBoneRecord) * boneCount;
  int64_t left = Remaining(in);
  in.SeekG(in.TellG() + (n < left ? n : left));
}

} // namespace AnimationRTFile

uint16_t FloatToHalf(float value)
{
  uint32_t bits = std::bit_cast<uint32_t>(value);
  uint32_t sign = bits >> 31;
  uint32_t exponent = (bits >> 23) & 0xFF;
  if (exponent <= 112)
    return 0;
  if (exponent > 143)
  {
    LogLine("Overflow");
    return sign ? 0xFFFF : 0x7FFF;
  }
  return uint16_t(sign << 15 | (exponent - 112) << 10 | ((bits >> 13) & 0x3FF));
}

float HalfToFloat(uint16_t half)
{
  if (half == 0)
    return 0.0f;
  uint32_t sign = uint32_t(half >> 15);
  uint32_t exponent = ((half >> 10) & 31u) + 112u;
  uint32_t mantissa = uint32_t(half & 0x3FF) << 13;
  return std::bit_cast<float>(sign << 31 | exponent << 23 | mantissa);
}

void PackedBoneTransform::SetRotation(const Matrix3P &m)
{
  // R[r][c] = m(3r + c), the nine values in their stored order.
  auto r = [&m](int row, int col) { return m[3 * row + col]; };
  float q[4]; // x, y, z, w
  float t = m[0] + m[4] + m[8];
  if (t > 0)
  {
    float s = std::sqrt(t + 1);
    q[3] = s / 2;
    q[0] = 0.5f * (m[7] - m[5]) / s;
    q[1] = 0.5f * (m[2] - m[6]) / s;
    q[2] = 0.5f * (m[3] - m[1]) / s;
  }
  else
  {
    int i = m[4] > m[0] ? 1 : 0;
    if (m[8] > r(i, i))
      i = 2;
    int j = (i + 1) % 3, k = (j + 1) % 3;
    float s = std::sqrt(std::fmax(r(i, i) - r(j, j) - r(k, k) + 1, 0.0f));
    q[i] = s / 2;
    float f = s == 0 ? 0 : 0.5f / s;
    q[3] = f * (r(k, j) - r(j, k));
    q[j] = f * (r(i, j) + r(j, i));
    q[k] = f * (r(i, k) + r(k, i));
  }
  for (int c = 0; c < 4; c++)
    _quat[c] = AnimationRTFile::SaturateInt16(16384.0f * q[c]);
}

void PackedBoneTransform::FromMatrix(const Matrix4P &m)
{
  const Matrix3P &o = m.Orientation();
  float s2 = (o.Aside().SquareSize() + o.Up().SquareSize() + o.Direction().SquareSize()) / 3;
  if (!(s2 > 0) || !std::isfinite(s2))
  {
    // A collapsed or broken orientation has no rotation to keep.
    *this = IdentityBoneTransform();
  }
  else
  {
    float k = InvSqrtFast(s2);
    Matrix3P unit;
    unit.SetMultiplyScalar(o, k);
    SetRotation(unit);
    float e = std::sqrt(s2 * k);
    for (int16_t &c : _quat)
      c = AnimationRTFile::SaturateInt16(e * float(c));
  }
  for (int c = 0; c < 3; c++)
    _pos[c] = FloatToHalf(m.Position()[c]);
}

Matrix3P PackedBoneTransform::GetOrientation() const
{
  float x = _quat[0] / 16384.0f, y = _quat[1] / 16384.0f, z = _quat[2] / 16384.0f, w = _quat[3] / 16384.0f;
  return Matrix3P(Vector3P(w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)),
                  Vector3P(2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)),
                  Vector3P(2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z));
}

const PackedBoneTransform &IdentityBoneTransform()
{
  static const PackedBoneTransform identity = [] {
    PackedBoneTransform t;
    t.FromMatrix(M4Identity);
    return t;
  }();
  return identity;
}

// ---- phases ----------------------------------------------------------------------------

float AnimationRTPhase::ReadRaw(QIStream &in, const Skeleton &skeleton, int32_t boneCount,
                                const AutoArray<int32_t> &boneMap, int32_t animBones, bool reversed)
{
  float time = 0;
  if (!AnimationRTFile::ReadFloat(in, time))
  {
    ReportLine("Broken animation file");
    return 0;
  }
  AutoArray<Matrix4P, MemAllocLocal<Matrix4P, 256>> list;
  bool cut = false;
  for (int32_t b = 0; b < boneCount && !cut; b++)
  {
    char name[AnimationRTFile::NameField];
    float m[12];
    cut = !AnimationRTFile::ReadName(in, name) || in.Read(m, sizeof(m)) != sizeof(m);
    if (cut)
      break;
    if (AnimationRTFile::FindBoneQuiet(skeleton, name) < 0 || list.Size() >= animBones)
      continue;
    if (reversed)
      for (int i : {1, 3, 5, 7, 9, 11})
        m[i] = -m[i];
    list.Add(Matrix4P(Matrix3P(Vector3P(m[0], m[1], m[2]), Vector3P(m[3], m[4], m[5]), Vector3P(m[6], m[7], m[8])),
                      Vector3P(m[9], m[10], m[11])));
  }
  if (cut)
    ReportLine("Broken animation file: bone records cut short, the rest taken as identity");
  // A phase with fewer present bones than the header is padded, so every animation bone
  // has a transform.
  while (list.Size() < animBones)
    list.Add(M4Identity);
  _bones.Resize(animBones);
  SetFromModelSpace(list.Data(), list.Size(), skeleton, boneMap);
  return time;
}

void AnimationRTPhase::SetFromModelSpace(const Matrix4P *modelSpace, int32_t count, const Skeleton &skeleton,
                                         const AutoArray<int32_t> &boneMap)
{
  for (PackedBoneTransform &t : _bones)
    t = IdentityBoneTransform();
  int32_t n = skeleton.NBones();
  // Bones are held in hierarchy pre-order, so a parent comes before its children; the
  // transform a bone passes on to its children is its own model-space transform when the
  // animation has it, else its parent's.
  AutoArray<Matrix4P> passOn;
  passOn.Resize(n);
  AutoArray<uint8_t> done;
  done.Resize(n);
  for (int32_t s = 0; s < n; s++)
    done[s] = 0;
  for (int32_t s = 0; s < n; s++)
  {
    int32_t parent = skeleton.GetParent(s);
    Matrix4P parentTransform = parent >= 0 && parent < n && done[parent] ? passOn[parent] : M4Identity;
    int32_t a = s < boneMap.Size() ? boneMap[s] : -1;
    if (a >= 0 && a < count && a < _bones.Size())
    {
      const Matrix4P &model = modelSpace[a];
      Matrix4P inverse;
      if (!inverse.SetInvertGeneral(parentTransform))
        inverse = M4Identity;
      _bones[a].FromMatrix(inverse * model);
      passOn[s] = model;
    }
    else
      passOn[s] = parentTransform;
    done[s] = 1;
  }
}

void AnimationRTPhases::Clear()
{
  _offsets.Clear();
  _window.Reset();
  _count = 0;
  _windowed = false;
  _hasPhase0 = false;
}

void AnimationRTPhases::Unload()
{
  _window.Reset();
  _windowed = false;
  _count = _hasPhase0 ? 1 : 0;
}

void AnimationRTPhases::SetEmpty(const Skeleton &skeleton)
{
  _offsets.Clear();
  _window.Reset();
  _windowed = false;
  _phase0._bones.Resize(skeleton.NBones());
  for (PackedBoneTransform &t : _phase0._bones)
    t = IdentityBoneTransform();
  _count = 1;
  _hasPhase0 = true;
}

int32_t AnimationRTPhases::WindowBytes() const
{
  int32_t slots = _window._slots.Size();
  return slots > 0 ? slots * _window._slots[0].Size() * int32_t(sizeof(PackedBoneTransform)) : 0;
}

int32_t AnimationRTPhases::MemoryUsed() const
{
  int32_t bytes = 0;
  if (_hasPhase0)
    bytes += _window._slots.Size() * _phase0.Size() * int32_t(sizeof(PackedBoneTransform));
  return bytes + 4 * _offsets.MaxSize() + 12 * _window._slots.MaxSize();
}

int32_t AnimationRTPhases::SlotOf(const AnimationRTPhaseWindow &w, int32_t h) const
{
  int32_t slots = w._slots.Size();
  if (slots <= 0)
    return -1;
  int64_t base = h < w._first ? int64_t(_count) + w._start : w._start;
  int64_t slot = (base + h - w._first) % slots;
  return int32_t(slot < 0 ? slot + slots : slot);
}

void AnimationRTPhases::Locate(int32_t &prev, int32_t &next, bool looped, const AnimationRTPhaseWindow *user,
                               const AnimationRTPhase *&dataPrev, const AnimationRTPhase *&dataNext) const
{
  if (_window._slots.Size() == 0)
  {
    prev = next = 0;
    dataPrev = dataNext = &_phase0;
    return;
  }
  const AnimationRTPhaseWindow &w = _windowed && user && user->_slots.Size() > 0 ? *user : _window;
  int32_t c = w._first, m = _count, d = c + w._slots.Size() - 1, e = -1;
  if (d >= m)
  {
    e = d - m;
    d = m - 1;
  }
  if (prev < c && prev > e)
    prev = 0;
  if (prev > d)
    prev = d;
  if (next > 0 && next < c && next > e)
    next = c;
  if (next > d)
    next = looped ? 0 : d;
  auto data = [&](int32_t h) -> const AnimationRTPhase * {
    if (h <= 0)
      return &_phase0;
    int32_t slot = SlotOf(w, h);
    return slot >= 0 ? &w._slots[slot] : &_phase0;
  };
  dataPrev = data(prev);
  dataNext = data(next);
}

int32_t AnimationRTPhases::Advance(SerializeBinStream &f, AnimationRTPhaseWindow &user, int32_t target)
{
  if (user._slots.Size() == 0)
  {
    user._slots = _window._slots;
    user._start = _window._start;
    user._first = _window._first;
  }
  int32_t slots = user._slots.Size();
  // Nothing to walk: no phases after phase 0 or no room to hold them.
  if (_count <= 1 || slots <= 0)
    return 0;
  int32_t t = target <= 1 ? 1 : target - 1;
  if (t > _count - 1)
    t = _count - 1;
  int32_t bones = _phase0.Size();
  QIStream *in = f.GetLoadStream();
  for (int32_t steps = 0; user._first != t; steps++)
  {
    if (steps > _count || !in)
      return 0;
    int32_t next = user._first + 1 >= _count ? 0 : user._first + 1;
    int32_t i = int32_t((int64_t(slots) + next - 1) % _count);
    AnimationRTPhase &slot = user._slots[user._start];
    if (i == 0)
      slot = _phase0;
    else
    {
      int32_t pos = i - 1 < _offsets.Size() ? _offsets[i - 1] : -1;
      if (pos < 0)
      {
        LogLine("Bad animation offset");
        return 0;
      }
      if (!in->PreRead(nullptr, nullptr, 10, pos, 14 * int64_t(bones) + 4))
        return 0;
      f.SeekG(pos);
      f.TransferArray(slot._bones, true);
      if (f.GetError() != 0 || slot.Size() != bones)
      {
        // A damaged phase samples as identity and stops the walk.
        slot._bones.Resize(bones);
        for (PackedBoneTransform &b : slot._bones)
          b = IdentityBoneTransform();
        return 0;
      }
      if (i < _offsets.Size())
        _offsets[i] = int32_t(f.TellG());
    }
    user._start = (user._start + 1) % slots;
    user._first = next;
  }
  return 1;
}

bool AnimationRTPhases::NextPhaseKnown(const AnimationRTPhaseWindow &user) const
{
  int32_t slots = user._slots.Size();
  if (slots == 0 || _count <= 0)
    return true;
  int32_t f = user._first + 1;
  if (f >= _count)
    f -= _count;
  int32_t i = slots + f - 1;
  if (i >= _count)
    i -= _count;
  if (i <= 0)
    return true;
  return i - 1 < _offsets.Size() && _offsets[i - 1] >= 0;
}

bool AnimationRTPhases::ReadPhase0(SerializeBinStream &f, int32_t bones)
{
  f.TransferArray(_phase0._bones, true);
  if (f.GetError() != 0 || _phase0.Size() != bones)
  {
    f.SetError(AnimationRTFile::ErrBadFormat);
    return false;
  }
  _hasPhase0 = true;
  _count = 1;
  _offsets.Resize(1);
  _offsets[0] = int32_t(f.TellG());
  return true;
}

bool AnimationRTPhases::ReadPhases(SerializeBinStream &f, int32_t count, bool streaming, int32_t bones)
{
  if (count < 1 || _offsets.Size() < 1)
    return false;
  _count = count;
  _window._start = 0;
  _window._first = 1;
  int32_t known = _offsets.Size();
  int32_t first = _offsets[0];
  _offsets.Resize(count);
  for (int32_t k = known; k < count; k++)
    _offsets[k] = -1;
  _offsets[0] = first;
  f.SeekG(first);
  int32_t n = count - 1;
  int64_t fit = AnimationRTFile::WindowLimit / (14 * int64_t(bones) + 4);
  _windowed = streaming && fit < n;
  if (_windowed)
    n = int32_t(fit);
  _window._slots.Resize(n);
  for (int32_t i = 1; i <= n; i++)
  {
    AnimationRTPhase &slot = _window._slots[i - 1];
    f.TransferArray(slot._bones, true);
    if (f.GetError() != 0 || slot.Size() != bones)
    {
      f.SetError(AnimationRTFile::ErrBadFormat);
      _window.Reset();
      _windowed = false;
      _count = 1;
      return false;
    }
    if (i < count)
      _offsets[i] = int32_t(f.TellG());
  }
  return true;
}

void AnimationRTPhases::WritePhases(SerializeBinStream &f, int32_t count)
{
  if (!_hasPhase0 || count < 1)
    return;
  f.TransferArray(_phase0._bones, true);
  for (int32_t i = 0; i < _window._slots.Size() && i + 1 < count; i++)
    f.TransferArray(_window._slots[i]._bones, true);
}

// ---- the animation -----------------------------------------------------------------------

AnimationRT::AnimationRT() = default;

AnimationRT::AnimationRT(const AnimationRTName &name)
    : _name(name._name), _skeleton(name._skeleton), _keyReversed(name._reversed), _streaming(name._streaming)
{
  static const Skeleton noBones;
  const Skeleton &skeleton = _skeleton ? *_skeleton : noBones;
  // Keyed animations are named by configs: a name that could leave the content folders is
  // treated as a missing file.
  if (!IsSafeContentPath(_name.Text()))
  {
    ReportLine("Animation %s not found or empty", _name.Text());
    SetEmpty(skeleton);
    return;
  }
  Load(skeleton, _name.Text(), _keyReversed);
}

AnimationRT::~AnimationRT()
{
  if (_listed)
    GAnimationRTCache().Remove(this);
  TLinkBidir<0>::Unlink();
}

void AnimationRT::SetEmpty(const Skeleton &skeleton)
{
  _boneMap.Clear();
  _boneNames.Clear();
  _phaseTimes.Resize(1);
  _phaseTimes[0] = 0;
  _phases.SetEmpty(skeleton);
  _streamFile.reset();
  _step = Vector3P();
  _looped = 0;
  _loadCount = 0;
  _nPhases = 1;
}

void AnimationRT::Load(const Skeleton &skeleton, const char *name, bool reversed)
{
  QIFStreamB in;
  in.AutoOpen(name);
  if (in.Fail() || in.GetError() != 0 || in.GetDataSize() <= 0)
  {
    ReportLine("Animation %s not found or empty", name);
    SetEmpty(skeleton);
    return;
  }
  LoadRTM(in, skeleton, name, reversed);
}

void AnimationRT::BadFormat(const Skeleton &skeleton, const char *name)
{
  _nPhases = 0;
  // While the server starts a broken animation stops it; later only this load fails.
  if (IsFrameReady())
    ReportLine("Bad animation file format in file '%s'.", name);
  else
    FatalErrorMessage("Bad animation file format in file '%s'.", name);
  SetEmpty(skeleton);
}

void AnimationRT::LoadRTM(QIStream &in, const Skeleton &skeleton, const char *name, bool reversed)
{
  using namespace AnimationRTFile;
  _loadCount = 0;
  _looped = -1;
  _reversed = reversed;
  _step = Vector3P();
  _binVersion = 0;
  _binCompressed = false;
  _boneNames.Clear();
  _boneMap.Clear();
  _phaseTimes.Clear();
  _phases.Clear();
  _streamFile.reset();
  int64_t begin = in.TellG();
  char magic[8] = {};
  size_t got = in.Read(magic, 8);
  bool old = got == 8 && memcmp(magic, "RTM_0100", 8) == 0;
  bool current = got == 8 && memcmp(magic, "RTM_0101", 8) == 0;
  if (!old && !current)
  {
    in.SeekG(begin);
    if (!LoadBin(skeleton, in))
      BadFormat(skeleton, name);
    return;
  }
  bool ok = true;
  if (old)
  {
    float z = 0;
    ok = ReadFloat(in, z);
    _step = Vector3P(0, 0, z);
    ReportLine("Old format used in animation %s", name);
  }
  else
  {
    float s[3] = {};
    ok = ReadFloat(in, s[0]) && ReadFloat(in, s[1]) && ReadFloat(in, s[2]);
    _step = Vector3P(s[0], s[1], s[2]);
  }
  int32_t phases = 0, bones = 0;
  ok = ok && ReadInt(in, phases) && ReadInt(in, bones);
  // Counts from the file are bounded by the bytes that follow: the names must be there in
  // full and all but the last phase record too (a cut last record is read as far as it goes).
  if (ok)
    ok = bones >= 0 && phases >= 0 && int64_t(bones) * NameField <= Remaining(in);
  if (ok)
  {
    int64_t record = 4 + int64_t(RawBoneRecord) * bones;
    int64_t records = Remaining(in) - int64_t(bones) * NameField;
    ok = phases <= records / record + 1;
  }
  if (!ok)
  {
    BadFormat(skeleton, name);
    return;
  }
  _nPhases = phases;
  _boneMap.Resize(skeleton.NBones());
  for (int32_t &b : _boneMap)
    b = -1;
  for (int32_t i = 0; i < bones; i++)
  {
    char field[NameField];
    ReadName(in, field);
    int32_t s = skeleton.FindBoneReport(field);
    if (s >= 0 && _boneMap[s] < 0)
    {
      _boneMap[s] = _boneNames.Size();
      _boneNames.Add(InternedString(field));
    }
  }
  if (_preloadCount < 1 && phases > 3 && current)
    ReadRawPhases(in, skeleton, bones, 0, 1);
  else
  {
    ReadRawPhases(in, skeleton, bones, 0, phases);
    _loadCount = 1;
    if (_preloadCount == 0)
      _preloadCount = 1;
  }
}

void AnimationRT::ReadRawPhases(QIStream &in, const Skeleton &skeleton, int32_t boneCount, int32_t start,
                                int32_t count)
{
  _phases._count = count;
  _phases._window._start = 0;
  _phases._window._first = 1;
  if (count > 0)
  {
    _phases._window._slots.Resize(count - 1);
    int32_t had = _phaseTimes.Size();
    _phaseTimes.Resize(count);
    for (int32_t i = had; i < count; i++)
      _phaseTimes[i] = 0;
  }
  int32_t animBones = _boneNames.Size();
  if (start != 0)
  {
    for (int32_t i = 0; i < start; i++)
      AnimationRTFile::SkipRawPhase(in, boneCount);
  }
  else if (count > 0)
  {
    _phaseTimes[0] = _phases._phase0.ReadRaw(in, skeleton, boneCount, _boneMap, animBones, _reversed);
    // A phase whose record could not be read still samples safely.
    if (_phases._phase0.Size() != animBones)
    {
      _phases._phase0._bones.Resize(animBones);
      for (PackedBoneTransform &t : _phases._phase0._bones)
        t = IdentityBoneTransform();
    }
    _phases._hasPhase0 = true;
  }
  for (int32_t i = start > 1 ? start : 1; i < count; i++)
  {
    AnimationRTPhase &slot = _phases._window._slots[i - 1];
    if (slot.Size() != animBones)
    {
      slot._bones.Resize(animBones);
      for (PackedBoneTransform &t : slot._bones)
        t = IdentityBoneTransform();
    }
    _phaseTimes[i] = slot.ReadRaw(in, skeleton, boneCount, _boneMap, animBones, _reversed);
  }
}

bool AnimationRT::LoadBin(const Skeleton &skeleton, QIStream &in)
{
  SerializeBinStream f(&in);
  SerializeBin(skeleton, f);
  if (f.GetError() != 0)
  {
    // Nothing half-read stays behind.
    _boneMap.Clear();
    _boneNames.Clear();
    _phaseTimes.Clear();
    _phases.Clear();
    _streamFile.reset();
    _loadCount = 0;
    return false;
  }
  return true;
}

bool AnimationRT::SerializeBin(const Skeleton &skeleton, SerializeBinStream &f)
{
  using namespace AnimationRTFile;
  if (f.IsSaving() && _phases._windowed)
  {
    f.SetError(ErrWindowed);
    return false;
  }
  uint32_t magic = BinMagic;
  f.Transfer(magic);
  if (magic != BinMagic)
  {
    f.SetError(ErrBadFormat);
    return false;
  }
  int32_t version = 3;
  f.Transfer(version);
  if (f.IsLoading() && version != 2 && version != 3)
  {
    f.SetError(ErrBadVersion);
    return false;
  }
  f.SetVersion(version);
  f.SetUseLZO(version == 3);
  uint8_t reversed = _reversed ? 1 : 0;
  f.TransferBinary(&reversed, 1);
  _reversed = reversed != 0;
  f.Transfer(_step.x);
  f.Transfer(_step.y);
  f.Transfer(_step.z);
  // A loop cut leaves fewer times (or phases) than the file had: the file is written with
  // the phases that have both, so that its counts agree when it is read back.
  int32_t written = _nPhases;
  if (f.IsSaving())
  {
    written = _phaseTimes.Size();
    if (_phases._hasPhase0 && written > 1 + _phases._window._slots.Size())
      written = 1 + _phases._window._slots.Size();
    f.SaveInt(written);
  }
  else
    f.Transfer(_nPhases);
  f.Transfer(_preloadCount);
  int32_t phase0Bones = _phases._hasPhase0 ? _phases._phase0.Size() : 0;
  f.Transfer(phase0Bones);
  if (f.IsSaving())
  {
    f.SaveInt(_boneNames.Size());
    for (InternedString &n : _boneNames)
      f.Transfer(n);
    AutoArray<float> times(_phaseTimes);
    times.Resize(written);
    f.TransferArray(times, true);
    _phases.WritePhases(f, written);
    return f.GetError() == 0;
  }
  _binVersion = uint8_t(version);
  _binCompressed = version == 3;
  int32_t names = f.LoadInt();
  // Every name takes at least its NUL byte.
  if (f.GetError() != 0 || names < 0 || !f.CheckRemaining(uint64_t(names)) || _nPhases < 0 || _preloadCount < 0)
  {
    f.SetError(ErrBadFormat);
    return false;
  }
  _boneNames.Resize(names);
  for (InternedString &n : _boneNames)
    f.Transfer(n);
  if (f.GetError() != 0)
    return false;
  _boneMap.Resize(skeleton.NBones());
  for (int32_t &b : _boneMap)
    b = -1;
  for (int32_t i = 0; i < names; i++)
  {
    int32_t s = skeleton.FindBoneReport(_boneNames[i].Text());
    if (s >= 0)
      _boneMap[s] = i;
  }
  f.TransferArray(_phaseTimes, true);
  if (f.GetError() != 0 || _phaseTimes.Size() != _nPhases)
  {
    f.SetError(ErrBadFormat);
    return false;
  }
  bool loaded = false;
  if (_nPhases >= 1)
  {
    if (!_phases.ReadPhase0(f, names))
      return false;
    if (_preloadCount > 0)
    {
      if (!_phases.ReadPhases(f, _nPhases, _streaming, names))
        return false;
      if (_phases._windowed)
        OpenStreamFile();
      loaded = true;
    }
  }
  _loadCount = loaded ? 1 : 0;
  return loaded;
}

void AnimationRT::OpenStreamFile()
{
  _streamFile = std::make_unique<QIFStreamB>();
  _streamFile->AutoOpen(_name.Text());
  if (_streamFile->Fail() || _streamFile->GetError() != 0 || _streamFile->GetDataSize() <= 0)
    _streamFile.reset();
}

bool AnimationRT::SaveBin(const Skeleton &skeleton, const char *name)
{
  AddLoadRef(true);
  QOFStream out;
  out.Open(name);
  bool ok = !out.Fail();
  if (ok)
  {
    SerializeBinStream f(&out);
    ok = SerializeBin(skeleton, f);
    out.Close();
    ok = ok && !out.Fail();
  }
  if (!ok)
    ReportLine("Cannot write animation file %s", name);
  ReleaseLoadRef();
  return ok;
}

bool AnimationRT::LoadBinFile(const Skeleton &skeleton, const char *name)
{
  QIFStreamB in;
  in.AutoOpen(name);
  if (in.Fail() || in.GetDataSize() <= 0)
    return false;
  return LoadBin(skeleton, in);
}

// ---- sampling ----------------------------------------------------------------------------

void AnimationRT::FindPhase(float x, int32_t &prev, int32_t &next) const
{
  int32_t n = _phaseTimes.Size();
  if (n <= 0)
  {
    prev = next = 0;
    return;
  }
  bool looped = _looped == 1;
  int32_t a = n - 1;
  // next = the first phase whose time is greater than x.
  int32_t lo = 0, hi = n;
  while (lo < hi)
  {
    int32_t mid = (lo + hi) / 2;
    if (_phaseTimes[mid] > x)
      hi = mid;
    else
      lo = mid + 1;
  }
  next = lo;
  prev = next - 1;
  if (next == 0)
  {
    prev = looped ? a : 0;
    next = 0;
  }
  else if (next >= n)
    next = looped ? 0 : a;
}

int32_t AnimationRT::NearestPhase(float x) const
{
  int32_t prev = 0, next = 0;
  FindPhase(x, prev, next);
  if (_phaseTimes.Size() == 0)
    return 0;
  return std::fabs(x - _phaseTimes[prev]) > std::fabs(_phaseTimes[next] - x) ? next : prev;
}

const AnimationRTPhase &AnimationRT::PhaseData(int32_t index) const
{
  if (index <= 0 || index - 1 >= _phases._window._slots.Size())
    return _phases._phase0;
  return _phases._window._slots[index - 1];
}

void AnimationRT::AddToWeights(AnimationRTWeights &weights, float x, float w, float maskFactor,
                               const BlendAnimSelections *mask, AnimationRTPhaseWindow *user, const void *context)
{
  if (_nPhases < 1)
    return;
  if (!_phases._hasPhase0)
  {
    LogLine("_phases.Size()==0, name=%s", _name.Text());
    return;
  }
  if (_boneMap.Size() == 0 || _phaseTimes.Size() == 0)
    return;
  int32_t prev = 0, next = 0;
  FindPhase(x, prev, next);
  const AnimationRTPhase *dp = nullptr, *dn = nullptr;
  _phases.Locate(prev, next, _looped == 1, user, dp, dn);
  int32_t last = _phaseTimes.Size() - 1;
  if (prev < 0)
    prev = 0;
  if (next < 0)
    next = 0;
  if (prev > last)
    prev = last;
  if (next > last)
    next = last;
  float wp = w, wn = 0;
  if (prev != next)
  {
    float tp = _phaseTimes[prev], tn = _phaseTimes[next];
    if (x >= tn)
      tn += 1;
    if (x < tp)
      tp -= 1;
    if (tn > tp)
    {
      float e = (x - tp) / (tn - tp);
      wp = w * (1 - e);
      wn = w * e;
    }
    else
    {
      wp = 0;
      wn = w;
    }
  }
  auto add = [&](const AnimationRTPhase *data, float weight, int32_t phase) {
    if (!(weight > 0.000001f))
      return;
    AnimationRTWeight item{this, data, weight, mask, maskFactor, _phaseTimes[phase], context};
    if (mask)
      weights._masked.Add(item);
    else
      weights._main.Add(item);
  };
  add(dp, wp, prev);
  if (prev != next)
    add(dn, wn, next);
}

void AnimationRT::SetLooped(bool looped)
{
  int32_t l = looped ? 1 : 0;
  if (_looped == -1 || _looped != l)
  {
    _looped = l;
    CutLoopEnd();
  }
}

void AnimationRT::CutLoopEnd()
{
  if (_looped != 1 || _loadCount <= 0)
    return;
  for (int32_t i = 1; i < _phaseTimes.Size(); i++)
    if (_phaseTimes[i] > 0.999f)
    {
      _phaseTimes.Resize(i);
      _phases.RaiseCount(i);
      return;
    }
}

int32_t AnimationRT::UpdateWindow(AnimationRTPhaseWindow &user, float time)
{
  if (!_phases._windowed || !_streamFile)
    return 0;
  SerializeBinStream f(_streamFile.get());
  f.SetVersion(_binVersion);
  f.SetUseLZO(_binCompressed);
  return _phases.Advance(f, user, NearestPhase(time));
}

float AnimationRT::MemoryUsed() const
{
  return float(_phases.MemoryUsed() + 4 * _phaseTimes.MaxSize() + 4 * _boneNames.MaxSize());
}

// ---- on-demand phases ----------------------------------------------------------------------

int32_t AnimationRT::AddLoadRef(bool blocking)
{
  if (_loadCount++ > 0)
    return _loadCount;
  static const Skeleton noBones;
  if (LoadPhases(_skeleton ? *_skeleton : noBones, _name.Text(), blocking))
    GAnimationRTCache().Add(this);
  else
    _loadCount--;
  return _loadCount;
}

int32_t AnimationRT::ReleaseLoadRef()
{
  if (_loadCount <= 0)
    return 0;
  if (--_loadCount == 0)
    UnloadPhases();
  return _loadCount;
}

void AnimationRT::Preload()
{
  if (_nPhases <= 3)
    return;
  _preloadCount++;
  AddLoadRef(true);
}

void AnimationRT::ReleasePreload()
{
  if (_nPhases <= 3 || _preloadCount <= 0)
    return;
  _preloadCount--;
  ReleaseLoadRef();
}

bool AnimationRT::LoadPhases(const Skeleton &skeleton, const char *name, bool blocking)
{
  QIFStreamB in;
  in.AutoOpen(name);
  if (in.Fail() || in.GetError() != 0 || in.GetDataSize() <= 0)
  {
    ReportLine("Animation %s not found or empty", name);
    return true;
  }
  if (!blocking)
  {
    int64_t whole = 280256;
    if (!in.PreRead(nullptr, nullptr, 10, 0, whole < in.GetDataSize() ? whole : in.GetDataSize()))
      return false;
  }
  if (_binVersion < 2)
  {
    in.SeekG(8 + 12);
    int32_t phases = 0, bones = 0;
    if (!AnimationRTFile::ReadInt(in, phases) || !AnimationRTFile::ReadInt(in, bones) || bones < 0 ||
        int64_t(bones) * AnimationRTFile::NameField > AnimationRTFile::Remaining(in))
    {
      ReportLine("Broken animation file");
      return true;
    }
    in.SeekG(in.TellG() + int64_t(bones) * AnimationRTFile::NameField);
    ReadRawPhases(in, skeleton, bones, 1, _nPhases);
    CutLoopEnd();
    return true;
  }
  if (!_phases._hasPhase0 || _phases._offsets.Size() < 1)
    return true;
  SerializeBinStream f(&in);
  f.SetVersion(_binVersion);
  f.SetUseLZO(_binCompressed);
  int32_t count = _nPhases;
  if (_looped == 1 && _phaseTimes.Size() > 0)
    for (int32_t i = 1; i < _phaseTimes.Size(); i++)
      if (_phaseTimes[i] > 0.999f)
      {
        count = i;
        break;
      }
  if (!_phases.ReadPhases(f, count, _streaming, _phases._phase0.Size()))
    ReportLine("Broken animation file %s", name);
  if (_phases._windowed)
    OpenStreamFile();
  return true;
}

void AnimationRT::UnloadPhases()
{
  if (_binVersion < 2 && _phaseTimes.Size() > 1)
    _phaseTimes.Resize(1);
  _phases.Unload();
  _streamFile.reset();
}

bool AnimationRT::RequestFile(int32_t priority, const char *name, bool whole)
{
  QIFStreamB in;
  in.AutoOpen(name);
  if (in.Fail() || in.GetDataSize() <= 0)
    return true;
  int64_t size = whole ? 280256 : 23488;
  if (size > in.GetDataSize())
    size = in.GetDataSize();
  return in.PreRead(nullptr, nullptr, priority, 0, size);
}

int32_t CountKnownAnimationBones(QIStream &in, const Skeleton &skeleton, const char *name)
{
  using namespace AnimationRTFile;
  char magic[8] = {};
  if (in.Read(magic, 8) != 8)
    return -1;
  if (memcmp(magic, "RTM_0100", 8) == 0)
  {
    in.SeekG(in.TellG() + 4);
    ReportLine("Old format used in animation %s", name);
  }
  else if (memcmp(magic, "RTM_0101", 8) == 0)
    in.SeekG(in.TellG() + 12);
  else
    return -1;
  int32_t phases = 0, bones = 0;
  if (!ReadInt(in, phases) || !ReadInt(in, bones) || bones < 0)
    return 0;
  int32_t known = 0;
  for (int32_t i = 0; i < bones && Remaining(in) >= NameField; i++)
  {
    char field[NameField];
    ReadName(in, field);
    if (FindBoneQuiet(skeleton, field) >= 0)
      known++;
  }
  return known;
}

// ---- the cache -----------------------------------------------------------------------------

AnimationRTCache::AnimationRTCache()
{
  _head.InitHead();
  RegisterFreeOnDemand(this);
}

AnimationRTCache::~AnimationRTCache()
{
  // The cache's references die with the program: the animations are only unlinked.
  while (!_head.IsEmptyList())
  {
    auto *last = static_cast<AnimationRT *>(_head.Prev());
    last->_listed = false;
    last->TLinkBidir<0>::Unlink();
  }
}

AnimationRT *AnimationRTCache::Oldest() const
{
  return _head.IsEmptyList() ? nullptr : static_cast<AnimationRT *>(_head.Next());
}

void AnimationRTCache::Add(AnimationRT *a)
{
  if (a->_listed)
  {
    a->TLinkBidir<0>::Unlink();
    a->TLinkBidir<0>::InsertBefore(&_head);
    return;
  }
  if (_count > MaxCount || _bytes > MaxBytes)
    if (AnimationRT *oldest = Oldest())
      Remove(oldest);
  a->_loadCount++;
  a->TLinkBidir<0>::InsertBefore(&_head);
  a->_listed = true;
  a->_cacheBytes = a->LoadedPhaseBytes();
  _count++;
  _bytes += a->_cacheBytes;
}

void AnimationRTCache::Remove(AnimationRT *a)
{
  if (!a->_listed)
    return;
  _count--;
  // Exactly what was charged comes off, so the total cannot drift.
  _bytes -= a->_cacheBytes;
  a->_cacheBytes = 0;
  a->_listed = false;
  a->TLinkBidir<0>::Unlink();
  a->ReleaseLoadRef();
}

uint32_t AnimationRTCache::FreeOneItem()
{
  AnimationRT *oldest = Oldest();
  if (!oldest)
    return 0;
  uint32_t bytes = uint32_t(oldest->_cacheBytes);
  Remove(oldest);
  return bytes;
}

bool AnimationRTCache::CheckIntegrity() const
{
  int64_t sum = 0;
  int32_t count = 0;
  for (const TLinkBidir<0> *l = _head.Next(); l && l != &_head; l = l->Next())
  {
    sum += static_cast<const AnimationRT *>(l)->LoadedPhaseBytes();
    count++;
  }
  return sum == _bytes && count == _count;
}

AnimationRTCache &GAnimationRTCache()
{
  static AnimationRTCache cache;
  return cache;
}
