// Where a moving object or a thick segment meets the objects of the landscape's grid: the
// region becomes a rectangle (or, for long segments, a band) of cells; whole cells are
// rejected by their static-object box, single objects by kind, flags, links and bounding
// sphere, and the rest go to the objects' own exact intersection operations.
#include "shapes/collision/ObjectCollision.h"

#include "landscape/Landscape.h"
#include "objects/EntityAI.h"
#include "soldier/Person.h"

#include <algorithm>
#include <cmath>

namespace
{
// Segments at least this long (half-length, metres) walk a band of cells along the line
// instead of the whole rectangle around it; the band reaches this far to each side.
constexpr float LineBandHalfLength = 50.0f;

// The collision level of an object: its wreck level while it collides as a wreck, else its
// geometry level; -1 without a shape or such a level.
int32_t CollisionLevelIndex(const Object &object)
{
  const LODShape *shape = object.GetShape();
  if (!shape)
    return -1;
  return object.UsesWreckGeometry() ? shape->_wreckLevel : shape->_geometryLevel;
}

// Whether the object has its collision level present.
bool HasCollisionLevel(const Object &object)
{
  int32_t level = CollisionLevelIndex(object);
  return level >= 0 && object.GetShape()->Level(level) != nullptr;
}

// Whether a or b is attached to the other.
bool Attached(const Object *a, const Object *b) { return a->GetAttachedTo() == b || b->GetAttachedTo() == a; }

// The object kinds the queries never test, and the kind that is tested only with its level.
constexpr uint8_t NeverTestedKinds = TypeTemporary | TypeTempVehicle;
} // namespace

bool SphereTouchesBox(const Vector3P &boxMin, const Vector3P &boxMax, const Vector3P &centre, float radius)
{
  float distance2 = 0;
  for (int32_t i = 0; i < 3; i++)
  {
    float middle = (boxMin[i] + boxMax[i]) * 0.5f;
    float half = (boxMax[i] - boxMin[i]) * 0.5f;
    float outside = std::fabs(centre[i] - middle) - half;
    if (outside > 0)
      distance2 += outside * outside;
  }
  return distance2 <= radius * radius;
}

bool SegmentTouchesBox(const Vector3P &boxMin, const Vector3P &boxMax, const Vector3P &a, const Vector3P &b)
{
  Vector3P c = (boxMin + boxMax) * 0.5f;
  Vector3P e = (boxMax - boxMin) * 0.5f;
  Vector3P d = (b - a) * 0.5f;
  Vector3P m = (a + b) * 0.5f - c;
  Vector3P ad(std::fabs(d.x), std::fabs(d.y), std::fabs(d.z));
  for (int32_t i = 0; i < 3; i++)
    if (std::fabs(m[i]) > e[i] + ad[i])
      return false;
  // Cross axes: box axis i times the segment direction, with j and k the other two axes.
  for (int32_t i = 0; i < 3; i++)
  {
    int32_t j = (i + 1) % 3, k = (i + 2) % 3;
    if (std::fabs(m[j] * d[k] - m[k] * d[j]) > e[j] * ad[k] + e[k] * ad[j])
      return false;
  }
  return true;
}

bool LineKindAdmits(int32_t kind, const Object &object)
{
  switch (kind)
  {
  case FireLine:
  case ExplosionLine:
    return object.IsFireVisible();
  case SightLine:
    return object.IsSightVisible();
  case CollisionLine:
    return object.IsCollisionEnabled();
  default:
    return false;
  }
}

void Landscape::GridRangeForPoint(const Vector3P &p, float radius, int32_t &x0, int32_t &z0, int32_t &x1,
                                  int32_t &z1) const
{
  x0 = LandCellClamped(p.x - radius);
  x1 = LandCellClamped(p.x + radius);
  z0 = LandCellClamped(p.z - radius);
  z1 = LandCellClamped(p.z + radius);
}

void Landscape::GridRangeForCorners(const Vector3P &low, const Vector3P &high, float radius, int32_t &x0,
                                    int32_t &z0, int32_t &x1, int32_t &z1) const
{
  x0 = LandCellClamped(low.x - radius);
  x1 = LandCellClamped(high.x + radius);
  z0 = LandCellClamped(low.z - radius);
  z1 = LandCellClamped(high.z + radius);
}

namespace
{
// The per-object step of ObjectCollision: whether object o is tested against the query.
bool ObjectCollisionTests(const ObjectCollisionQuery &query, Object &o)
{
  if (query.skipStatic)
  {
    if (o.IsStatic())
      return false;
    EntityAI *ai = CastToEntityAI(&o);
    if (ai && ai->_held)
      return false;
    Person *person = ai ? ai->AsPerson() : nullptr;
    if (person && !person->IsPlayer())
      return false;
  }
  uint8_t kind = o.GetKind();
  if (kind & (TypeRoad | NeverTestedKinds))
  {
    if (kind != TypeRoad || !HasCollisionLevel(o))
      return false;
  }
  return o.IsCollisionEnabled() && &o != query.with && !Attached(&o, query.with);
}
} // namespace

void Landscape::ObjectCollision(CollisionBuffer &buffer, Object *with, const Matrix4P &newFrame, bool skipStatic,
                                uint8_t contactMethod) const
{
  if (!with || !HasCollisionLevel(*with))
    return;
  Vector3P from = with->GetVisualState()->Position();
  const Vector3P &to = newFrame.Position();
  float radius = with->GetScale() * with->GetShape()->BoundingSphere();
  // Nothing can be said about a frame that is not a place: refuse it rather than walk a
  // rectangle made of clamped garbage.
  if (!newFrame.IsFinite() || !from.IsFinite() || !std::isfinite(radius))
    return;
  int32_t x0, z0, x1, z1;
  GridRangeForSegment(from, to, radius, x0, z0, x1, z1);

  ObjectCollisionQuery query;
  query.with = with;
  query.frame.SetTransform(newFrame);
  query.contactMethod = contactMethod;
  query.skipStatic = skipStatic;
  int32_t ownX = LandCellClamped(from.x), ownZ = LandCellClamped(from.z);

  // Locking a streamed cell loads its list: a fill of the landscape's caches that changes
  // nothing a caller of the query can see, so the query stays a const one.
  Landscape &self = const_cast<Landscape &>(*this);
  for (int32_t x = x0; x <= x1; x++)
    for (int32_t z = z0; z <= z1; z++)
    {
      ObjectListLock lock = self.LockObjectList(x, z, LockLoad);
      const ObjectListFull *list = lock.GetList();
      if (!list)
        continue;
      int32_t moving = list->_nNonStatic;
      bool noOtherMoving = moving == 0 || (x == ownX && z == ownZ && moving == 1);
      bool onlyMoving =
          skipStatic || list->IsBoxEmpty() || !SphereTouchesBox(list->_bboxMin, list->_bboxMax, to, radius);
      if (onlyMoving && noOtherMoving)
        continue;
      int32_t visited = 0;
      for (int32_t i = list->Size() - 1; i >= 0; i--)
      {
        if (onlyMoving && visited >= moving)
          break;
        Object *o = (*list)[i].GetRef();
        if (!o)
          continue;
        if (onlyMoving)
        {
          if (o->IsStatic())
            continue;
          visited++;
        }
        if (ObjectCollisionTests(query, *o))
          o->Intersect(buffer, with, *o->GetVisualState(), query.frame, 0, contactMethod);
      }
    }
}

namespace
{
// The per-object step of ObjectCollisionLine.
void LineObjectStep(const LineCollisionQuery &query, CollisionBuffer &buffer, Object &o)
{
  if (&o == query.ignore1 || &o == query.ignore2)
    return;
  uint8_t kind = o.GetKind();
  if (kind & NeverTestedKinds)
    return;
  if ((kind & TypeRoad) && !HasCollisionLevel(o))
    return;
  if (query.ignore1 && Attached(&o, query.ignore1))
    return;
  int32_t used = query.kind1;
  bool fallback = false;
  if (!LineKindAdmits(query.kind1, o))
  {
    if (!LineKindAdmits(query.kind2, o))
      return;
    used = query.kind2;
    fallback = true;
  }
  const FrameBase &state = *o.GetVisualState();
  if ((state.Position() - query.centre).Size() > o.GetBoundingRadius() + query.halfLength)
    return;
  int32_t first = buffer.Size();
  o.IntersectLine(state, buffer, query.begin, query.end, query.radius, used, 0);
  if (!fallback)
    return;
  // The contacts name a level the caller did not ask for: keep only where and what was met.
  for (int32_t i = first; i < buffer.Size(); i++)
  {
    CollisionInfo &contact = buffer[i];
    contact.texture = nullptr;
    contact.surface = nullptr;
    contact.component = -1;
    contact.level = -1;
  }
}

// The cell step of ObjectCollisionLine for cell (x, z) (cells outside the grid are skipped).
void LineCellStep(Landscape &land, const LineCollisionQuery &query, CollisionBuffer &buffer, int32_t x, int32_t z)
{
  if (!land.IsInsideLand(x, z))
    return;
  ObjectListLock lock = land.LockObjectList(x, z, Landscape::LockLoad);
  const ObjectListFull *list = lock.GetList();
  if (!list || list->Size() == 0)
    return;
  bool boxTouched = !list->IsBoxEmpty() && SegmentTouchesBox(list->_bboxMin, list->_bboxMax, query.begin, query.end);
  if (!boxTouched && list->_nNonStatic == 0)
    return;
  for (int32_t i = 0; i < list->Size(); i++)
  {
    Object *o = (*list)[i].GetRef();
    if (o && (boxTouched || !o->IsStatic()))
      LineObjectStep(query, buffer, *o);
  }
}

// Cuts the segment a-b (grid units, x and z) to the square [low, high]²; false when no part
// of it lies inside. A cut end lies exactly on the side that cut it, the other coordinate
// following the line's slope, so that a segment thousands of grid widths long still crosses
// the grid where it should.
bool ClipToSquare(double &ax, double &az, double &bx, double &bz, double low, double high)
{
  double start[2] = {ax, az}, delta[2] = {bx - ax, bz - az};
  double t0 = 0, t1 = 1;
  int32_t axis0 = -1, axis1 = -1; // the axis whose side cut each end, -1 when uncut
  double side0 = 0, side1 = 0;
  for (int32_t axis = 0; axis < 2; axis++)
  {
    if (delta[axis] == 0)
    {
      if (start[axis] < low || start[axis] > high)
        return false;
      continue;
    }
    double enter = (low - start[axis]) / delta[axis], leave = (high - start[axis]) / delta[axis];
    double enterSide = low, leaveSide = high;
    if (enter > leave)
    {
      std::swap(enter, leave);
      std::swap(enterSide, leaveSide);
    }
    if (enter > t0)
    {
      t0 = enter;
      axis0 = axis;
      side0 = enterSide;
    }
    if (leave < t1)
    {
      t1 = leave;
      axis1 = axis;
      side1 = leaveSide;
    }
  }
  if (t0 > t1)
    return false;
  auto cut = [&](double &x, double &z, int32_t axis, double side, double t)
  {
    if (axis >= 0)
    {
      int32_t other = 1 - axis;
      double point[2];
      point[axis] = side;
      point[other] = start[other] + (side - start[axis]) * (delta[other] / delta[axis]);
      // A slope beyond any number (a nearly parallel side): the parametric point instead.
      if (!std::isfinite(point[other]))
        point[other] = start[other] + delta[other] * t;
      x = point[0];
      z = point[1];
    }
    // Segments of astronomic length lose the square's size in rounding, and an end that
    // should have been cut may still lie outside: the walk stays on the square regardless.
    x = std::isfinite(x) ? std::clamp(x, low, high) : low;
    z = std::isfinite(z) ? std::clamp(z, low, high) : low;
  };
  cut(ax, az, axis0, side0, t0);
  cut(bx, bz, axis1, side1, t1);
  return true;
}
} // namespace

void Landscape::ObjectCollisionLine(CollisionBuffer &buffer, const Object *ignore1, const Object *ignore2,
                                    const Vector3P &begin, const Vector3P &end, float radius, int32_t kind1,
                                    int32_t kind2) const
{
  if (!begin.IsFinite() || !end.IsFinite() || !std::isfinite(radius))
    return;
  radius = std::max(radius, 0.0f);
  LineCollisionQuery query;
  query.ignore1 = ignore1;
  query.ignore2 = ignore2;
  query.begin = begin;
  query.end = end;
  query.radius = radius;
  query.kind1 = kind1;
  query.kind2 = kind2;
  // Halves first: the difference of two huge coordinates would overflow.
  query.centre = begin * 0.5f + end * 0.5f;
  query.halfLength = (end * 0.5f - begin * 0.5f).Size();

  // Locking a streamed cell loads its list (see ObjectCollision).
  Landscape &self = const_cast<Landscape &>(*this);
  if (query.halfLength < LineBandHalfLength)
  {
    int32_t x0, z0, x1, z1;
    GridRangeForSegment(begin, end, radius, x0, z0, x1, z1);
    for (int32_t x = x0; x <= x1; x++)
      for (int32_t z = z0; z <= z1; z++)
        LineCellStep(self, query, buffer, x, z);
    return;
  }

  // A band of cells along the line, 50 m plus one cell to each side. Only the part of the
  // line near the grid matters, so the line is first cut to the grid widened by the band:
  // every walk then ends within a few grid widths, however far the segment reaches.
  int32_t n = _landRange;
  float w = std::min(LineBandHalfLength * _invLandGrid + 1.0f, float(n) + 1.0f);
  int32_t bandCells = int32_t(std::floor(w));
  double margin = double(bandCells) + 2.0;
  double bx = double(begin.x) * _invLandGrid, bz = double(begin.z) * _invLandGrid;
  double ex = double(end.x) * _invLandGrid, ez = double(end.z) * _invLandGrid;
  // A cell size too small for its inverse to be a number leaves no grid position to walk.
  if (!std::isfinite(bx) || !std::isfinite(bz) || !std::isfinite(ex) || !std::isfinite(ez) ||
      !ClipToSquare(bx, bz, ex, ez, -margin, double(n) + margin))
    return;
  int32_t xb = int32_t(std::floor(bx)), zb = int32_t(std::floor(bz));
  int32_t xe = int32_t(std::floor(ex)), ze = int32_t(std::floor(ez));
  int32_t dx = xe - xb, dz = ze - zb;
  // One column (or row) of the band: the cells within w of the line's position across it.
  auto walk = [&](int32_t major0, float minor0, int32_t step, float slope, int32_t count, bool alongX)
  {
    int32_t major = major0;
    float minor = minor0;
    for (int32_t i = 0; i < count; i++, major += step, minor += slope)
    {
      if (major < 0 || major >= n)
        continue;
      int32_t from = std::max(int32_t(std::floor(minor - w)), 0);
      int32_t to = std::min(int32_t(std::floor(minor + w)), n - 1);
      for (int32_t across = from; across <= to; across++)
        LineCellStep(self, query, buffer, alongX ? major : across, alongX ? across : major);
    }
  };
  if (std::abs(dx) > std::abs(dz))
  {
    int32_t sx = xe > xb ? 1 : -1;
    float slope = float(dz) / float(std::abs(dx));
    walk(xb - sx * bandCells, float(zb) - slope * float(bandCells), sx, slope, std::abs(dx) + 2 * bandCells + 1, true);
  }
  else if (dz != 0)
  {
    int32_t sz = ze > zb ? 1 : -1;
    float slope = float(dx) / float(std::abs(dz));
    walk(zb - sz * bandCells, float(xb) - slope * float(bandCells), sz, slope, std::abs(dz) + 2 * bandCells + 1,
         false);
  }
  else
  {
    for (int32_t i = -bandCells; i <= bandCells; i++)
      for (int32_t j = -bandCells; j <= bandCells; j++)
        LineCellStep(self, query, buffer, xe + i, ze + j);
  }
}

void Landscape::ObjectCollisionLine(AutoArray<ObjectHit> &hits, const Vector3P &begin, const Vector3P &end,
                                    const Object *exclude) const
{
  hits.Clear();
  CollisionBuffer contacts;
  ObjectCollisionLine(contacts, exclude, nullptr, begin, end, 0, SightLine, CollisionLine);
  for (int32_t i = 0; i < contacts.Size(); i++)
  {
    Object *owner = contacts[i].Owner();
    if (!owner)
      continue;
    float t = contacts[i].under;
    int32_t h = 0;
    while (h < hits.Size() && hits[h]._object != owner)
      h++;
    if (h == hits.Size())
      hits.Add(ObjectHit{owner, t});
    else if (t < hits[h]._t)
      hits[h]._t = t;
  }
}
