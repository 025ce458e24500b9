// The walkable surfaces of objects: the highest upward-facing roadway face of nearby
// bridges, floors and piers over a vertical line or at or below a point, the water faces
// of objects, and the texture of the roadway under a point.
#include "landscape/Landscape.h"

#include "objects/EntityType.h"
#include "textures/SurfaceInfo.h"

#include <cmath>

namespace
{

// Search margin around the point, in metres.
constexpr float RoadwaySearchMargin = 25.0f;
// A face counts as a roadway when it faces up at least this much.
constexpr float RoadwayMinUpFacing = 0.1f;
// Marker for no hit, and the lowest roadway height accepted (metres).
constexpr float RoadwayNoHit = -1e10f;
constexpr float RoadwayLowest = -1000.0f;
// A probed texture may lie this far above the point (metres).
constexpr float RoadwayTextureTolerance = 1.5f;
// The hint bit of a level whose face heights are heights above the terrain.
constexpr int32_t RoadwayTerrainRelative = 0x100;

// Height of the face at offset under model-space (x, z) and its slopes; false when the
// point lies outside the face's x-z outline, the face has fewer than 3 vertices or its
// plane is nearly vertical.
bool RoadwayFaceHeightAtXZ(const Shape &level, int32_t offset, const ShapePlane &plane, float x, float z,
                           float &height, float &dX, float &dZ)
{
  const FaceData &data = *level.Faces().GetData();
  int32_t n = data.FaceSize(offset);
  if (n < 3 || std::fabs(plane._normal.y) < 0.01f)
    return false;
  bool positive = false, negative = false;
  for (int32_t i = 0; i < n; i++)
  {
    int32_t a = data.FaceVertex(offset, i), b = data.FaceVertex(offset, i + 1 < n ? i + 1 : 0);
    if (a >= level.NVertex() || b >= level.NVertex())
      return false;
    const Vector3P &pa = level.Pos(a), &pb = level.Pos(b);
    float cross = (pb.x - pa.x) * (z - pa.z) - (pb.z - pa.z) * (x - pa.x);
    positive |= cross > 0;
    negative |= cross < 0;
    if (positive && negative)
      return false;
  }
  float invY = 1.0f / plane._normal.y;
  height = -(plane._normal.x * x + plane._normal.z * z + plane._d) * invY;
  dX = -plane._normal.x * invY;
  dZ = -plane._normal.z * invY;
  return true;
}

// Calls visit(section, height, dX, dZ) for each face of the level that faces up (up is the
// world's up in the model frame) and lies over model-space (x, z): its height there and its
// slopes, in the model frame.
template <class Visit>
void ForEachRoadwayFaceAtXZ(const Shape &level, const Vector3P &up, float x, float z, Visit visit)
{
  const FaceData &data = *level.Faces().GetData();
  for (int32_t s = 0; s < level.NSections(); s++)
  {
    const ShapeSection &section = level.GetSection(s);
    for (int32_t offset = section._beg; offset < section._end && offset < data.Length();
         offset = data.NextFace(offset))
    {
      ShapePlane plane = level.FacePlane(offset);
      if (-up.DotProduct(plane._normal) < RoadwayMinUpFacing)
        continue;
      float h, fdX, fdZ;
      if (RoadwayFaceHeightAtXZ(level, offset, plane, x, z, h, fdX, fdZ))
        visit(section, h, fdX, fdZ);
    }
  }
}

// The OR of the special flags of the level's sections.
int32_t RoadwayHints(const Shape &level)
{
  int32_t hints = 0;
  for (int32_t s = 0; s < level.NSections(); s++)
    hints |= level.GetSection(s)._special;
  return hints;
}

// The object's loaded roadway level when the object is not the one to skip and the
// horizontal point lies within its bounding radius; null otherwise.
Shape *RoadwayLevelNear(const Object *object, const Object *skip, float x, float z)
{
  if (!object || object == skip)
    return nullptr;
  LODShape *shape = object->GetShape();
  if (!shape || shape->_roadwayLevel < 0)
    return nullptr;
  Shape *level = shape->Level(shape->_roadwayLevel);
  if (!level || !level->Faces().GetData())
    return nullptr;
  float dx = x - object->WorldPosition().x, dz = z - object->WorldPosition().z;
  float radius = shape->BoundingSphere();
  return dx * dx + dz * dz <= radius * radius ? level : nullptr;
}

// Slopes (dX, dZ) of a face in the object's model frame turned into the world frame.
void RoadwaySlopesToWorld(const Matrix3P &orientation, float &dX, float &dZ)
{
  Vector3P n = orientation * Vector3P(-dX, 1, -dZ);
  if (std::fabs(n.y) <= 0.01f)
  {
    dX = dZ = 0;
    return;
  }
  dX = -n.x / n.y;
  dZ = -n.z / n.y;
}

// A height a roadway query found: the surface, its slopes and texture, and for a roadway
// face the object it belongs to and whether the slopes are still in its model frame.
struct RoadwayHeight
{
  float y, dX, dZ;
  Texture *texture;
  Object *object = nullptr;
  bool faceSlopes = false;
};

// Writes a roadway query's answer: the highest face found when it lies at or above the
// terrain (its slopes turned into the world frame), else the terrain itself.
float RoadwayAnswer(RoadwayHeight found, const RoadwayHeight &terrain, float *dX, float *dZ, Texture **texture,
                    Object **hit)
{
  bool face = found.y >= RoadwayLowest && found.y >= terrain.y;
  if (!face)
    found = terrain;
  else if (found.faceSlopes && found.object)
    RoadwaySlopesToWorld(found.object->GetFrame().Orientation(), found.dX, found.dZ);
  if (dX)
    *dX = found.dX;
  if (dZ)
    *dZ = found.dZ;
  if (texture)
    *texture = found.texture;
  if (hit)
    *hit = face ? found.object : nullptr;
  return found.y;
}


// Deepest chain of proxies searched inside one object (proxies may nest without end).
constexpr int32_t RoadwayProxyDepth = 4;
// A proxy placement whose axes are this short on average (squared) is left out.
constexpr float RoadwayMinProxyScale2 = 0.001f;

// The upward roadway faces of a proxy's level at or below point raise best: heights and
// slopes are in the world frame (frame places the level's model space in the world).
void RoadwayProxyFaces(const Shape &level, const Matrix4P &frame, const Vector3P &point, RoadwayHeight &best,
                       Object *owner)
{
  Matrix4P inv;
  if (!inv.SetInvertGeneral(frame))
    return;
  Vector3P model = inv * point;
  if (model.x < level.Min().x || model.x > level.Max().x || model.z < level.Min().z || model.z > level.Max().z)
    return;
  Vector3P up = inv.Orientation().Up();
  auto face = [&](const ShapeSection &section, float h, float fdX, float fdZ)
  {
    float u = (frame * Vector3P(model.x, h, model.z)).y;
    if (point.y >= u && u > best.y)
    {
      RoadwaySlopesToWorld(frame.Orientation(), fdX, fdZ);
      best = {u, fdX, fdZ, section._texture.GetRef(), owner, false};
    }
  };
  ForEachRoadwayFaceAtXZ(level, up, model.x, model.z, face);
}

// Searches the proxies that type places in level of a model placed by frame, and their
// own proxies, at most RoadwayProxyDepth levels of proxies; a proxy whose model is one of
// its ancestors' (path holds the depth models above it, the object's first) is skipped. A
// face found is reported as owner's.
void RoadwayProxies(const EntityType *type, int32_t levelIndex, const Matrix4P &frame, const Vector3P &point,
                    const LODShape **path, int32_t depth, RoadwayHeight &best, Object *owner)
{
  const AutoArray<EntityTypeProxy> *proxies =
      type && depth <= RoadwayProxyDepth ? type->GetLevelProxies(levelIndex) : nullptr;
  for (int32_t i = 0; proxies && i < proxies->Size(); i++)
  {
    const EntityTypeProxy &proxy = (*proxies)[i];
    const LODShape *shape = proxy._shape.GetRef();
    if (!shape || shape->_roadwayLevel < 0)
      continue;
    bool ancestor = false;
    for (int32_t d = 0; d < depth && !ancestor; d++)
      ancestor = path[d] == shape;
    if (ancestor)
      continue;
    const Matrix3P &o = proxy._transform.Orientation();
    float scale2 = (o.Aside().SquareSize() + o.Up().SquareSize() + o.Direction().SquareSize()) / 3;
    if (!(scale2 >= RoadwayMinProxyScale2))
      continue;
    Shape *level = shape->Level(shape->_roadwayLevel);
    if (!level || !level->Faces().GetData())
      continue;
    Matrix4P proxyFrame = frame * proxy._transform;
    RoadwayProxyFaces(*level, proxyFrame, point, best, owner);
    path[depth] = shape;
    RoadwayProxies(proxy._type.GetRef(), shape->_roadwayLevel, proxyFrame, point, path, depth + 1, best, owner);
  }
}

} // namespace

void Landscape::GridRangeForSegment(const Vector3P &begin, const Vector3P &end, float radius, int32_t &x0,
                                    int32_t &z0, int32_t &x1, int32_t &z1) const
{
  float margin = radius + RoadwaySearchMargin;
  x0 = LandCellClamped(std::fmin(begin.x, end.x) - margin);
  x1 = LandCellClamped(std::fmax(begin.x, end.x) + margin);
  z0 = LandCellClamped(std::fmin(begin.z, end.z) - margin);
  z1 = LandCellClamped(std::fmax(begin.z, end.z) + margin);
}

bool Landscape::MayHoldRoadways(int32_t x, int32_t z) const
{
  const ObjectListFull *list = _objectLists.Get(x, z);
  if (list)
    return list->_nRoadways > 0;
  return (_cellInfo.Get(x, z) & CellInfoHasRoadway) != 0;
}

template <class Visit>
void Landscape::ForEachRoadwayObjectNear(const Vector3P &point, int32_t lockFlag, const Object *skip,
                                         Visit visit)
{
  int32_t x0, z0, x1, z1;
  GridRangeForSegment(point, point, 0, x0, z0, x1, z1);
  for (int32_t cz = z0; cz <= z1; cz++)
    for (int32_t cx = x0; cx <= x1; cx++)
    {
      if (!MayHoldRoadways(cx, cz))
        continue;
      ObjectListLock lock = LockObjectList(cx, cz, lockFlag);
      ObjectListFull *list = lock.GetList();
      for (int32_t i = 0; list && i < list->Size(); i++)
      {
        Object *object = (*list)[i].GetRef();
        if (Shape *level = RoadwayLevelNear(object, skip, point.x, point.z))
          visit(object, level);
      }
      lock.Release();
    }
}

float Landscape::RoadSurfaceY(float x, float z, float *dX, float *dZ, Texture **texture, int32_t lockFlag,
                              const Object *skip)
{
  float tdX = 0, tdZ = 0;
  Texture *tTexture = nullptr;
  float t = SurfaceYWithGradient(x, z, &tdX, &tdZ, &tTexture);
  float best = RoadwayNoHit, bestDX = 0, bestDZ = 0;
  Texture *bestTexture = nullptr;
  Object *bestObject = nullptr;
  bool faceSlopes = false;
  Vector3P point(x, 0, z);
  auto visit = [&](Object *object, Shape *level)
  {
    int32_t levelIndex = object->GetShape()->_roadwayLevel;
    object->Animate(levelIndex);
    Matrix4P inv = object->GetInvTransform();
    Vector3P model = inv * point;
    Vector3P up = inv.Orientation().Up();
    bool relative = (RoadwayHints(*level) & RoadwayTerrainRelative) != 0;
    float high = RoadwayNoHit, highDX = 0, highDZ = 0;
    Texture *highTexture = nullptr;
    auto face = [&](const ShapeSection &section, float h, float fdX, float fdZ)
    {
      if (relative)
      {
        if (t + h >= best)
        {
          best = t + h, bestDX = tdX, bestDZ = tdZ;
          bestTexture = section._texture.GetRef();
          bestObject = object, faceSlopes = false;
        }
      }
      else if (h > high)
        high = h, highDX = fdX, highDZ = fdZ, highTexture = section._texture.GetRef();
    };
    ForEachRoadwayFaceAtXZ(*level, up, model.x, model.z, face);
    if (high > RoadwayNoHit)
    {
      float worldY = (object->GetFrame() * Vector3P(model.x, high, model.z)).y;
      if (worldY > best)
      {
        best = worldY, bestDX = highDX, bestDZ = highDZ, bestTexture = highTexture;
        bestObject = object, faceSlopes = true;
      }
    }
    object->Deanimate(levelIndex);
  };
  ForEachRoadwayObjectNear(point, lockFlag, skip, visit);
  return RoadwayAnswer({best, bestDX, bestDZ, bestTexture, bestObject, faceSlopes}, {t, tdX, tdZ, tTexture}, dX, dZ,
                       texture, nullptr);
}

float Landscape::RoadSurfaceYAboveWaterXZ(float x, float z, float *dX, float *dZ, Texture **texture,
                                          int32_t lockFlag, const Object *skip)
{
  float y = RoadSurfaceY(x, z, dX, dZ, texture, lockFlag, skip);
  return LiftToWater(y, x, z, dX, dZ, texture);
}

float Landscape::RoadSurfaceYAtPoint(const Vector3P &point, float *dX, float *dZ, Texture **texture,
                                     int32_t lockFlag, Object **hit, const Object *skip)
{
  float tdX = 0, tdZ = 0;
  Texture *tTexture = nullptr;
  float t = SurfaceYWithGradient(point.x, point.z, &tdX, &tdZ, &tTexture);
  float best = RoadwayNoHit, bestDX = 0, bestDZ = 0;
  Texture *bestTexture = nullptr;
  Object *bestObject = nullptr;
  bool faceSlopes = false;
  auto visit = [&](Object *object, Shape *level)
  {
    if (!object->IsRoadwayActive())
      return;
    Matrix4P inv = object->GetInvTransform();
    Vector3P model = inv * point;
    if (model.x < level->Min().x || model.x > level->Max().x || model.z < level->Min().z ||
        model.z > level->Max().z)
      return;
    int32_t levelIndex = object->GetShape()->_roadwayLevel;
    object->Animate(levelIndex);
    Matrix4P frame = object->GetFrame();
    Vector3P up = inv.Orientation().Up();
    bool relative = (RoadwayHints(*level) & RoadwayTerrainRelative) != 0;
    auto face = [&](const ShapeSection &section, float h, float fdX, float fdZ)
    {
      if (relative)
      {
        if (t >= best)
        {
          best = t, bestDX = tdX, bestDZ = tdZ;
          bestTexture = section._texture.GetRef();
          bestObject = object, faceSlopes = false;
        }
        return;
      }
      float u = (frame * Vector3P(model.x, h, model.z)).y;
      if (point.y >= u && u >= best)
      {
        best = u, bestDX = fdX, bestDZ = fdZ;
        bestTexture = section._texture.GetRef();
        bestObject = object, faceSlopes = true;
      }
    };
    ForEachRoadwayFaceAtXZ(*level, up, model.x, model.z, face);
    // Proxies placed on the roadway (a pier on a bridge) may carry higher faces.
    if (object->GetEntityType())
    {
      if (faceSlopes && bestObject)
        RoadwaySlopesToWorld(bestObject->GetFrame().Orientation(), bestDX, bestDZ);
      RoadwayHeight sofar{best, bestDX, bestDZ, bestTexture, bestObject, false};
      const LODShape *path[RoadwayProxyDepth + 1] = {object->GetShape()};
      RoadwayProxies(object->GetEntityType(), levelIndex, frame, point, path, 1, sofar, object);
      best = sofar.y, bestDX = sofar.dX, bestDZ = sofar.dZ, bestTexture = sofar.texture;
      bestObject = sofar.object, faceSlopes = false;
    }
    object->Deanimate(levelIndex);
  };
  ForEachRoadwayObjectNear(point, lockFlag, skip, visit);
  return RoadwayAnswer({best, bestDX, bestDZ, bestTexture, bestObject, faceSlopes}, {t, tdX, tdZ, tTexture}, dX, dZ,
                       texture, hit);
}

float Landscape::RoadSurfaceYAboveWaterAtPoint(const Vector3P &point, float *dX, float *dZ, Texture **texture,
                                               int32_t lockFlag, const Object *skip)
{
  float y = RoadSurfaceYAtPoint(point, dX, dZ, texture, lockFlag, nullptr, skip);
  return LiftToWater(y, point.x, point.z, dX, dZ, texture);
}

float Landscape::RoadSurfaceYAboveWater(const Vector3P &point)
{
  float w = WaveHeight(point.x, point.z);
  auto visit = [&](Object *object, Shape *level)
  {
    bool water = false;
    for (int32_t s = 0; s < level->NSections() && !water; s++)
    {
      const Texture *texture = level->GetSection(s)._texture.GetRef();
      water = texture && texture->GetSurface() && texture->GetSurface()->_isWater;
    }
    if (!water)
      return;
    int32_t levelIndex = object->GetShape()->_roadwayLevel;
    object->Animate(levelIndex);
    Matrix4P inv = object->GetInvTransform();
    Matrix4P frame = object->GetFrame();
    Vector3P model = inv * point;
    Vector3P up = inv.Orientation().Up();
    bool relative = (RoadwayHints(*level) & RoadwayTerrainRelative) != 0;
    auto face = [&](const ShapeSection &section, float h, float, float)
    {
      const Texture *texture = section._texture.GetRef();
      if (!texture || !texture->GetSurface() || !texture->GetSurface()->_isWater)
        return;
      float y = relative ? SurfaceY(point.x, point.z) : (frame * Vector3P(model.x, h, model.z)).y;
      w = y > w ? y : w;
    };
    ForEachRoadwayFaceAtXZ(*level, up, model.x, model.z, face);
    object->Deanimate(levelIndex);
  };
  ForEachRoadwayObjectNear(point, 0, nullptr, visit);
  return w;
}

Texture *Landscape::RoadwayTextureAt(const ObjectList &objects, const Vector3P &point) const
{
  for (int32_t i = 0; i < objects.Size(); i++)
  {
    Object *object = objects[i].GetRef();
    Shape *level = RoadwayLevelNear(object, nullptr, point.x, point.z);
    if (!level)
      continue;
    int32_t levelIndex = object->GetShape()->_roadwayLevel;
    object->Animate(levelIndex);
    Vector3P model = object->GetInvTransform() * point;
    bool relative = (RoadwayHints(*level) & RoadwayTerrainRelative) != 0;
    // Every face is tried: a superset of what a face grid would offer for the point.
    const FaceData &data = *level->Faces().GetData();
    Texture *found = nullptr;
    bool hitFace = false;
    for (int32_t s = 0; s < level->NSections() && !hitFace; s++)
    {
      const ShapeSection &section = level->GetSection(s);
      for (int32_t offset = section._beg; offset < section._end && offset < data.Length();
           offset = data.NextFace(offset))
      {
        ShapePlane plane = level->FacePlane(offset);
        float h, fdX, fdZ;
        if (!RoadwayFaceHeightAtXZ(*level, offset, plane, model.x, model.z, h, fdX, fdZ))
          continue;
        if (relative || model.y + RoadwayTextureTolerance >= h)
        {
          found = section._texture.GetRef();
          hitFace = true;
          break;
        }
      }
    }
    object->Deanimate(levelIndex);
    if (hitFace)
      return found;
  }
  return nullptr;
}
