// The editable branch of a model load: the file header ("MLOD", "NLOD" or none), every
// level read by Shape::LoadEditable (special levels read a second time with their special
// options), then the shape-wide values completed from the levels and their properties.
#include "config/ParamClass.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "shapes/LODShapeAnimations.h"
#include "shapes/ModelConfig.h"
#include "shapes/Shape.h"
#include "textures/MaterialNames.h"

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

// Whether a pixel shader lights leaves from behind (the shape then draws through-lit).
bool IsThroughLightingShader(int32_t id)
{
  static const char *const names[] = {"NormalMapThrough", "NormalMapSpecularThrough", "NormalMapThroughSimple",
                                      "NormalMapSpecularThroughSimple", "Tree", "TreePRT", "TreeAdv",
                                      "TreeAdvSimple", "TreeAdvTrunk", "TreeAdvTrunkSimple", "TreeSN"};
  const char *name = PixelShaderName(id);
  if (!name)
    return false;
  for (const char *through : names)
    if (std::strcmp(name, through) == 0)
      return true;
  return false;
}

// The map-drawing type named by the "map" property (ASCII case ignored), -1 when none.
int32_t MapTypeByName(const char *text)
{
  static const char *const names[] = {
      "TREE",       "SMALL TREE", "BUSH",        "BUILDING", "HOUSE",      "FOREST BORDER", "FOREST TRIANGLE",
      "FOREST SQUARE", "CHURCH",  "CHAPEL",      "CROSS",    "ROCK",       "BUNKER",        "FORTRESS",
      "FOUNTAIN",   "VIEW-TOWER", "LIGHTHOUSE",  "QUAY",     "FUELSTATION", "HOSPITAL",     "FENCE",
      "WALL",       "HIDE",       "BUSSTOP",     "ROAD",     "FOREST",     "TRANSMITTER",   "STACK",
      "RUIN",       "TOURISM",    "WATERTOWER",  "TRACK",    "MAIN ROAD",  "ROCKS",         "POWER LINES",
      "RAILWAY"};
  for (int32_t i = 0; i < int32_t(sizeof(names) / sizeof(names[0])); i++)
    if (StrICmp(text, names[i]) == 0)
      return i;
  return -1;
}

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

  ModelConfig config(_name.Text(), nullptr);
  if (!_skeletonSource)
    if (ParamClass *modelClass = config.GetModelClass())
    {
      ParamEntryHandle skeletonName = *modelClass >> "skeletonName";
      RefString text = skeletonName.GetEntry() && !skeletonName.GetEntry()->IsError()
                           ? skeletonName.GetEntry()->GetValue()
                           : RefString();
      if (text.GetLength() > 0)
      {
        _skeletonSource = GSkeletonSourceBank().New(config.GetSkeletonsClass(), InternedString(text.Text()));
        _animationKind = 2;
      }
    }

  AutoArray<Ref<Shape>> volumeCopies;
  bool needsCrown = false, throughLighting = false;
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
    if (IsShadowVolumeResolution(resolution))
      volumeCopies.Add(Ref<Shape>(new Shape(*level, true, true, true)));
    int32_t index = AddLevel(level.GetRef(), resolution);
    UpdateSpecialLevels();
    ProcessEditableLevel(*level, index, resolution, config, boneLimit);
    level->UpdateTextureFlags();
    needsCrown |= (level->_textureFlags & 1) != 0;
    if (resolution <= 900)
      for (int32_t s = 0; s < level->NSections(); s++)
        if (TexMaterial *material = level->GetSection(s).GetMaterial())
        {
          material->LoadIfNeeded();
          throughLighting |= IsThroughLightingShader(material->GetPixelShaderID());
        }
  }
  FindSpecialLevels();

  if (!_treeCrown && needsCrown)
    BuildTreeCrown();
  _throughLighting = throughLighting;
  const char *map = PropertyValue("map");
  _mapType = 22;
  if (map && *map)
  {
    int32_t type = MapTypeByName(map);
    if (type < 0)
      ReportLine("%s: Unknown map type %s", _name.Text(), map);
    else
      _mapType = uint8_t(type);
  }
  const char *autocenter = PropertyValue("autocenter");
  if (autocenter && *autocenter && std::strtol(autocenter, nullptr, 10) == 0)
    _autoCenter = false;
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
  CheckSurfaceHints();
  if (_animationKind == 0 && PropertyOn(PropertyValue("animated")))
    _animationKind = 1;
  const char *notAlpha = PropertyValue("forcenotalpha");
  if (notAlpha && *notAlpha)
    _forceNotAlpha = std::strtol(notAlpha, nullptr, 10) != 0;
  if (volumeCopies.Size() == 0)
    _preferShadowVolume = false;
  // The source choice ends with "prefershadowvolume".
  ChooseShadowBufferSource(volumeCopies, config, boneLimit);
  volumeCopies.Clear();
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
  if (_vertexMasses.Size() > 0)
    CalculateMass();
  if (config.GetModelClass())
    ApplyConfigProperties(config);
  _canOcclude = false;
  if (Shape *view = _viewGeometryLevel >= 0 ? Level(_viewGeometryLevel) : nullptr)
  {
    int32_t n = view->NFaces();
    if (n > 0 && _viewDensity <= -9 && (_boundingSphere > 5 || (_boundingSphere > 2 && n <= 6)))
      _canOcclude = true;
  }
  if (Shape *first = Level(0); (first && first->NFaces() > 5) || _boundingSphere > 5)
    _canBeOccluded = true;
  const char *occlude = PropertyValue("canocclude");
  if (occlude && *occlude)
    _canOcclude = std::strtol(occlude, nullptr, 10) != 0;
  const char *occluded = PropertyValue("canbeoccluded");
  if (occluded && *occluded)
    _canBeOccluded = std::strtol(occluded, nullptr, 10) != 0;
  InitConvexComponents();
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
  if (_skeletonSource)
  {
    _animationKind = 2;
    LoadSkeleton();
    if (ParamClass *modelClass = config.GetModelClass())
    {
      ParamEntryHandle animations = modelClass->FindEntry("Animations");
      if (animations && animations->IsClass())
        LoadConfigAnimations(*animations);
    }
  }
  return true;
}

void LODShape::CheckSurfaceHints()
{
  uint32_t orSurface = _orHints & 0xf00, andSurface = _andHints & 0xf00;
  if (_orHints & 0x3f00)
  {
    if ((_orHints & 0x3000) && !orSurface)
    {
      ReportLine("Warning: %s - Decal flags, no longer supported, forcing SW rendering", _name.Text());
      _animationKind = 1;
    }
    else if (orSurface == 0x100)
    {
      if (andSurface != 0x100)
        ReportLine("%s - Not all levels have On Surface set", _name.Text());
      _animationKind = 1;
    }
    else if (!(orSurface == 0x800 && andSurface == 0x800))
    {
      if (andSurface != 0x100)
        ReportLine("SW animation used for %s - Not all levels have Keep Height set", _name.Text());
      _animationKind = 1;
    }
  }
  if ((_orHints & 0xf0000) == (_andHints & 0xf0000))
  {
    if (_andHints & 0x70000)
      ReportLine("Warning: %s using obsolete lighting flags %x", _name.Text(), unsigned(_andHints & 0xf0000));
    if (_andHints & 0x80000)
      _animationKind = 1;
  }
}
