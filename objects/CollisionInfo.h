// The records that collision queries hand to the simulation: one contact (CollisionInfo),
// the caller-owned array of contacts (CollisionBuffer) and the description of one impact or
// explosion (HitInfo). They live with Object because the objects' own intersection
// operations fill them.
#pragma once

#include "core/AutoArray.h"
#include "core/Vector3P.h"
#include "objects/Object.h"

#include <cstdint>

class AmmoType;
class SurfaceInfo;
class Texture;

// Line kinds: which level of an object a line is tested against and which objects take
// part (fire geometry and IsFireVisible, view geometry and IsSightVisible, geometry and
// IsCollisionEnabled, fire geometry again for explosions; LineNone admits nothing).
enum LineKind : int32_t
{
  FireLine = 0,
  SightLine = 1,
  CollisionLine = 2,
  ExplosionLine = 3,
  LineNone = 4,
};

// One contact of a query. A new record is all zeros.
struct CollisionInfo
{
  using RelocatableTag = void; // pointers, counted handles and numbers

  Texture *texture = nullptr;     // texture of the convex component met (not counted), or null
  SurfaceInfo *surface = nullptr; // surface description of that component (not counted), or null
  Vector3P pos;                   // contact point in world space
  // Object contacts: the way out of the obstacle scaled by the depth; line contacts: the
  // part of the segment that lies inside the component.
  Vector3P dirOut;
  // Second direction; for line contacts the normal of the face the segment enters through.
  Vector3P dirOut2;
  int32_t hierLevel = 0;   // 0 for the object itself, one more per proxy nesting level
  Ref<Object> object;      // the object met (the proxy object for proxy contacts)
  Ref<Object> parentObject; // the top-level owner of a proxy contact; null for hierLevel 0
  // Object contacts: the depth in metres; line contacts: the segment parameter (0 at its
  // start, 1 at its end).
  float under = 0;
  int32_t component = 0; // convex component in the level used, -1 for none
  int32_t level = 0;     // shape level of that component, -1 for none

  // The object the contact belongs to: the object itself, or the owner of the proxy met.
  Object *Owner() const { return hierLevel > 0 ? parentObject.GetRef() : object.GetRef(); }
};

// The contacts of one or more queries, owned by the caller. Room for the first
// InitialCapacity contacts comes from the calling thread's data stack (from the heap when it
// is short) and goes back when the buffer is destroyed; more contacts move to the heap, the
// capacity growing by half. Queries only append: the caller empties the buffer. A buffer
// lives in one scope on one thread and gives its block back before any block taken after it.
class CollisionBuffer : public AutoArray<CollisionInfo, MemAllocDataStack<128 * sizeof(CollisionInfo)>>
{
public:
  static constexpr int32_t InitialCapacity = 128;

  CollisionBuffer() { Realloc(InitialCapacity); }
  CollisionBuffer(const CollisionBuffer &) = delete;
  CollisionBuffer &operator=(const CollisionBuffer &) = delete;
};

// One impact or explosion as the damage code receives it.
struct HitInfo
{
  float hit = 0;              // the ammunition's "hit"
  float indirectHit = 0;      // its "indirectHit"
  float indirectHitRange = 0; // its "indirectHitRange" (metres)
  float explosive = 0;        // its "explosive"
  const AmmoType *ammoType = nullptr; // the ammunition type (not counted); null gives the four values 0
  Vector3P pos;        // where it happened (world space)
  Vector3P surfNormal; // normal of the surface hit; zero when unknown
  Vector3P inSpeed;    // velocity of the projectile (m/s); orients the impact effects
  Vector3P outSpeed;   // its velocity after the hit (zero when it stopped)

  // Fills the record: the vectors as given, the type and its four values (0 without a type).
  void Init(const AmmoType *type, const Vector3P &position, const Vector3P &normal, const Vector3P &speedIn,
            const Vector3P &speedOut);
};
