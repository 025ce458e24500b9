// The editable branch of a model load: the file header ("MLOD", "NLOD" or none), every
// level read by Shape::LoadEditable (special levels read a second time with their special
// options), then the shape-wide values completed from the levels and their properties.
#include "core/AppFrameFunctions.h"
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace LODShapeEditableFile
{

int32_t ReadHeaderI32(QIStream &in, bool &ok)
{
  uint8_t b[4];
  if (in.Read(b, 4) != 4)
  {
    ok = false;
    return 0;
  }
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// Whether a property text is set and reads as a non-zero integer.
bool PropertyOn(const char *value) { return value && *value && std::strtol(value, nullptr, 10) != 0; }

} // namespace LODShapeEditableFile

bool LODShape::LoadEditableModel(QIStream &in, bool reversed, int32_t boneLimit, SkeletonSource *skeleton)
{
  using namespace LODShapeEditableFile;
  (void)boneLimit;
  _remarks = reversed ? 1 : 0;
  _special = 0;
  _mass = 0;
  _invMass = 1e10f;
  _invInertia = M3Zero;
  _inertia = _invInertia;
  _centerOfMass = Vector3P(0, 0, 0);
  if (skeleton)
    _skeletonSource = skeleton;

  char magic[4];
  if (in.Read(magic, 4) != 4)
  {
    WarningMessage("Error loading %s (Magic)", _name.Text());
    EnterFailureState();
    return false;
  }
  int32_t version = 0, count = 1;
  bool ok = true;
  if (std::memcmp(magic, "NLOD", 4) == 0)
    count = ReadHeaderI32(in, ok);
  else if (std::memcmp(magic, "MLOD", 4) == 0)
  {
    version = ReadHeaderI32(in, ok);
    if (ok)
      count = ReadHeaderI32(in, ok);
  }
  else
  {
    // A file without header: fatal while the server starts, a report line later.
    char text[1200];
    std::snprintf(text, sizeof text, "Warning: preNLOD format in object %s", _name.Text());
    ReportBadModel(text);
    in.SkipG(-4);
    LogLine("Very old object loaded.");
  }
  // More levels than a shape holds cannot be a model either.
  if (!ok || count < 0 || count > MaxLevels)
  {
    WarningMessage("Error loading %s (nLods)", _name.Text());
    EnterFailureState();
    return false;
  }
  if (version >= 512)
  {
    WarningMessage("%s: Unsupported version %d.%02d", _name.Text(), int(version >> 8), int(version & 0xff));
    EnterFailureState();
    return false;
  }

  for (int32_t i = 0; i < count; i++)
  {
    Ref<Shape> level(new Shape());
    int64_t levelStart = in.TellG();
    bool hadMasses = _vertexMasses.Size() > 0;
    float resolution = level->LoadEditable(in, reversed, version, 0, _vertexMasses, this, i);
    if (resolution < 0)
    {
      EnterFailureState();
      return false;
    }
    int32_t kind = ClassifyLevelResolution(resolution);
    if (kind != 0 && level->NFaces() > 0)
    {
      // Special levels are read again with their special options.
      int64_t levelEnd = in.TellG();
      in.SeekG(levelStart);
      if (!hadMasses)
        _vertexMasses.Clear();
      level = new Shape();
      if (level->LoadEditable(in, reversed, version, kind, _vertexMasses, this, i) < 0)
      {
        EnterFailureState();
        return false;
      }
      in.SeekG(levelEnd);
    }
    level->BuildSections();
    AddLevel(level.GetRef(), resolution);
    level->UpdateTextureFlags();
  }
  FindSpecialLevels();

  CalculateMinMax(false);
  auto hintsAndColours = [this]() {
    _andHints = ~0u;
    _orHints = 0;
    for (int32_t i = 0; i < _levelCount; i++)
      if (Shape *level = Level(i))
      {
        _andHints &= level->GetAndHints();
        _orHints |= level->GetOrHints();
      }
    if (Shape *first = _levelCount > 0 ? Level(0) : nullptr)
    {
      _color = first->_color;
      _colorTop = first->_colorTop;
    }
    float x = 1 - 1.5f * float(_color >> 24) / 255;
    _viewDensity = x >= 0.99f ? 0 : (x > 0.01f ? 6 * std::log(x) : -10);
  };
  hintsAndColours();
  if (_vertexMasses.Size() > 0)
    CalculateMass();
  const char *autocenter = PropertyValue("autocenter");
  if (autocenter && *autocenter && std::strtol(autocenter, nullptr, 10) == 0)
    _autoCenter = false;
  _shadowOffset = FLT_MAX;
  if (Shape *geometry = _geometryLevel >= 0 ? Level(_geometryLevel) : nullptr)
  {
    const char *offset = geometry->PropertyValue("shadowoffset");
    if (offset && *offset)
      _shadowOffset = float(std::strtod(offset, nullptr));
  }
  if (_shadowOffset == FLT_MAX)
  {
    float d = (_minMax[1] - _minMax[0]).Size();
    _shadowOffset = d < 2.5f ? 0.02f : (d > 10 ? 0.1f : 0.02f + (d - 2.5f) * 0.13333334f * 0.08f);
  }
  ScanLevels();
  for (int32_t i = 0; i < _levelCount; i++)
    if (Shape *level = Level(i))
      if (_resolutions[i] < 900)
        _special |= level->Special();
  CalculateMinMax(false);
  const char *armor = PropertyValue("armor");
  if (armor && *armor)
  {
    _armor = float(std::strtod(armor, nullptr));
    _invArmor = _armor > 1e-10f ? 1 / _armor : 1e10f;
    _logArmor = _armor > 1e-10f ? std::log(_armor) : 25;
  }
  else
  {
    _armor = 200;
    _invArmor = 0.005f;
    _logArmor = std::log(200.0f);
  }
  hintsAndColours();
  const char *className = PropertyValue("class");
  _className = RefString(className ? className : "");
  const char *damage = PropertyValue("damage");
  if (!damage || !*damage)
    damage = PropertyValue("dammage");
  _damage = RefString(damage ? damage : "");
  _frequent = PropertyOn(PropertyValue("frequent"));
  return true;
}
