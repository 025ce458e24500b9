// The memory of the data preload around a position: which object shapes (with their entity
// types) stand at which distance, gathered once into 20 distance buckets, and the requests
// with a time-out that callers repeat frame after frame until everything is ready.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/Vector3P.h"
#include "objects/EntityType.h"
#include "shapes/LODShape.h"

#include <cstdint>

class Landscape;

// The distance buckets of the preload: bucket k holds squared distances around
// 100 * 2^k square metres.
constexpr int32_t PreloadBucketCount = 20;
// A time-out at or above this value (seconds) means a request that never expires.
constexpr float PreloadNoTimeOut = 3.4028235e38f;

// The bucket of a squared distance in square metres: log2(distance2 / 100) rounded to the
// nearest integer (ties to even) and clamped into 0..19; 1e-20 or less (or not a number)
// is bucket 0.
int32_t PreloadBucket(float distance2);
// The squared distance of bucket k, 100 * 2^k square metres (k clamped into 0..19).
float PreloadBucketDistance2(int32_t k);

// One distinct (shape, type) pair of a bucket; an object without a type pairs its shape
// with no type. The type is held counted: entity types live as long as their bank anyway.
struct PreloadShapePair
{
  using RelocatableTag = void; // two counted references
  Ref<LODShape> _shape;
  Ref<EntityType> _type;
};

// What has been gathered for one preload position.
class PreloadDataStateItem : public RefCount
{
public:
  // The shape pairs of every bucket gathered again unless the item is still current: the
  // position within 5 m of the item's, the radius at most 5 m larger and now (game ms)
  // before the expiry. start is the call's start (microseconds), limit its time limit in
  // seconds.
  void Update(Landscape &land, const Vector3P &position, float radius, int64_t start, float limit,
              bool finishNow, int32_t now);
  // Empties the buckets and gathers the pairs of the static objects within radius of
  // position from the cells whose lists are ready; the expiry follows how much was gathered.
  void Rebuild(Landscape &land, const Vector3P &position, float radius, int64_t start, float limit,
               bool finishNow, int32_t now);
  // Empty buckets, position (0, 0, 0), radius and expiry 0.
  void Clear();
  // Adds the pair to bucket k unless the bucket holds it already.
  void AddPair(int32_t k, LODShape *shape, EntityType *type);

  Vector3P _position{0, 0, 0}; // where the buckets were gathered
  float _radius = 0;           // metres
  int32_t _expiry = 0;         // game ms until which the buckets count as current
  AutoArray<PreloadShapePair> _buckets[PreloadBucketCount];
};

// The landscape's preload memory: the item of requests without a time-out and one record
// per position requested with a time-out.
class PreloadDataState : public RefCount
{
public:
  // A request record: its position, its expiry (game ms), whether it finished, its item.
  struct Request
  {
    using RelocatableTag = void; // plain values and a counted reference
    Vector3P _position;
    int32_t _expiry = 0;
    uint8_t _done = 0;
    Ref<PreloadDataStateItem> _item;
  };
  // Two positions closer than this (squared metres) share one request.
  static constexpr float SameRequestDistance2 = 4.0f;

  PreloadDataState() = default;
  ~PreloadDataState() override;
  PreloadDataState(const PreloadDataState &) = delete;
  PreloadDataState &operator=(const PreloadDataState &) = delete;

  // The item of a request at position with timeOut seconds at game time now (ms): the
  // default item for no time-out; otherwise the record within 2 m (a new one when none),
  // or null (the record removed) when it finished or expired.
  PreloadDataStateItem *GetItem(const Vector3P &position, float timeOut, int32_t now);
  // The record nearest to position within 2 m (the first of equally near ones), or -1.
  int32_t FindNearest(const Vector3P &position) const;
  // Removes the first record that holds item; nothing for the default item.
  void RemoveItem(const PreloadDataStateItem *item);
  // Empties the records and the default item.
  void Clear();

  int32_t RequestCount() const { return _requests.Size(); }
  const Request &GetRequest(int32_t index) const { return _requests[index]; }
  PreloadDataStateItem &GetDefaultItem() { return _defaultItem; }

private:
  PreloadDataStateItem _defaultItem; // embedded: never released through a reference
  AutoArray<Request> _requests;
};
