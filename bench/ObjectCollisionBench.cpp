// The object collision queries over the landscape's grid: a 1 km segment through 20,000
// objects (against a brute-force scan of every object's bounding sphere as the reference),
// and a moving object in a dense cell. The objects answer their exact tests from boxes.
#include "landscape/Landscape.h"
#include "shapes/collision/ObjectCollision.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// A cube of half size 1.5 around its position.
class Crate : public Object
{
public:
  Crate(LODShape *shape, const Vector3P &position, bool moving)
  {
    SetShape(shape);
    SetPosition(position);
    SetKind(moving ? TypeVehicle : TypePrimary);
    if (moving)
      SetFlags(uint8_t(GetFlags() & ~FlagStatic));
  }
  bool Touches(const Vector3P &a, const Vector3P &b, float &t) const
  {
    const Vector3P &p = GetVisualState()->Position();
    float t0 = 0, t1 = 1;
    for (int32_t i = 0; i < 3; i++)
    {
      float d = b[i] - a[i];
      if (d == 0)
      {
        if (std::fabs(a[i] - p[i]) > 1.5f)
          return false;
        continue;
      }
      float u = (p[i] - 1.5f - a[i]) / d, v = (p[i] + 1.5f - a[i]) / d;
      t0 = std::max(t0, std::min(u, v));
      t1 = std::min(t1, std::max(u, v));
    }
    t = t0;
    return t0 <= t1;
  }
  void IntersectLine(const FrameBase &state, CollisionBuffer &buffer, const Vector3P &begin, const Vector3P &end,
                     float radius, int32_t kind, int32_t hierLevel) override
  {
    (void)state, (void)radius, (void)kind;
    float t;
    if (!Touches(begin, end, t))
      return;
    CollisionInfo &contact = buffer.Append();
    contact.object = this;
    contact.under = t;
    contact.hierLevel = hierLevel;
  }
  void Intersect(CollisionBuffer &buffer, Object *with, const FrameBase &state, const FrameBase &withFrame,
                 int32_t hierLevel, uint8_t contactMethod) override
  {
    (void)contactMethod;
    float reach = GetBoundingRadius() + with->GetBoundingRadius();
    if ((state.Position() - withFrame.Position()).SquareSize() > reach * reach)
      return;
    CollisionInfo &contact = buffer.Append();
    contact.object = this;
    contact.hierLevel = hierLevel;
  }
};

Ref<LODShape> CrateShape()
{
  Ref<LODShape> shape(new LODShape());
  shape->_boundingSphere = 2.6f;
  shape->_minMax[0] = Vector3P(-1.5f, -1.5f, -1.5f);
  shape->_minMax[1] = Vector3P(1.5f, 1.5f, 1.5f);
  shape->_geometryLevel = int8_t(shape->AddLevel(new Shape(), 1e13f));
  return shape;
}

// A fixed spread of count crates over the 1600 m map (a tenth of them moving).
std::vector<Ref<Object>> Spread(Landscape &land, LODShape *shape, int32_t count)
{
  std::vector<Ref<Object>> crates;
  uint32_t seed = 12345;
  auto next = [&seed] { return float((seed = seed * 1103515245u + 12345u) >> 8 & 0xFFFF) / 65536.0f; };
  for (int32_t i = 0; i < count; i++)
  {
    Ref<Object> crate = new Crate(shape, Vector3P(next() * 1600, next() * 4, next() * 1600), i % 10 == 0);
    land.AddObject(crate.GetRef());
    crates.push_back(crate);
  }
  return crates;
}

// Runs query (landscape, crates, a, b, buffer) for a 1 km segment across a map of 20,000
// crates, the segment turning a little every iteration.
template <class Query> void RunOneKilometre(benchmark::State &state, Query query)
{
  Landscape land(nullptr, nullptr);
  Ref<LODShape> shape = CrateShape();
  std::vector<Ref<Object>> crates = Spread(land, shape.GetRef(), 20000);
  float angle = 0;
  int64_t contacts = 0;
  for (auto _ : state)
  {
    angle += 0.013f;
    Vector3P direction(std::cos(angle), 0, std::sin(angle));
    Vector3P a = Vector3P(800, 2, 800) - direction * 500, b = Vector3P(800, 2, 800) + direction * 500;
    CollisionBuffer buffer;
    query(land, crates, a, b, buffer);
    contacts += buffer.Size();
  }
  state.counters["contacts"] = benchmark::Counter(double(contacts), benchmark::Counter::kAvgIterations);
}

void BM_ObjectCollisionLine1km(benchmark::State &state)
{
  RunOneKilometre(state, [](Landscape &land, const std::vector<Ref<Object>> &, const Vector3P &a, const Vector3P &b,
                            CollisionBuffer &buffer)
                  { land.ObjectCollisionLine(buffer, nullptr, nullptr, a, b, 0, FireLine, LineNone); });
}
BENCHMARK(BM_ObjectCollisionLine1km);

// The reference: every one of the 20,000 objects tested by its bounding sphere, then its box.
void BM_ObjectCollisionLine1kmBruteForce(benchmark::State &state)
{
  RunOneKilometre(state,
                  [](Landscape &, const std::vector<Ref<Object>> &crates, const Vector3P &a, const Vector3P &b,
                     CollisionBuffer &buffer)
                  {
                    Vector3P centre = (a + b) * 0.5f;
                    float half = (b - a).Size() * 0.5f;
                    for (const Ref<Object> &crate : crates)
                    {
                      float reach = crate->GetBoundingRadius() + half;
                      if ((crate->GetVisualState()->Position() - centre).SquareSize() <= reach * reach)
                        crate->IntersectLine(*crate->GetVisualState(), buffer, a, b, 0, FireLine, 0);
                    }
                  });
}
BENCHMARK(BM_ObjectCollisionLine1kmBruteForce);

// A vehicle moving about in a cell of 200 crates (20 of them moving), skipStatic off and on.
void BM_ObjectCollisionDenseCell(benchmark::State &state)
{
  Landscape land(nullptr, nullptr);
  Ref<LODShape> shape = CrateShape();
  std::vector<Ref<Object>> crates;
  for (int32_t i = 0; i < 200; i++)
  {
    float x = 800.5f + float((i * 37) % 49), z = 800.5f + float((i * 53) % 49);
    Ref<Object> crate = new Crate(shape.GetRef(), Vector3P(x, 0, z), i % 10 == 0);
    land.AddObject(crate.GetRef());
    crates.push_back(crate);
  }
  Ref<Object> vehicle = new Crate(shape.GetRef(), Vector3P(825, 0, 825), true);
  land.AddObject(vehicle.GetRef());
  bool skipStatic = state.range(0) != 0;
  float angle = 0;
  int64_t contacts = 0;
  for (auto _ : state)
  {
    angle += 0.05f;
    Matrix4P frame = M4Identity;
    frame.SetPosition(Vector3P(825 + 20 * std::cos(angle), 0, 825 + 20 * std::sin(angle)));
    CollisionBuffer buffer;
    land.ObjectCollision(buffer, vehicle.GetRef(), frame, skipStatic);
    contacts += buffer.Size();
  }
  state.counters["contacts"] = benchmark::Counter(double(contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ObjectCollisionDenseCell)->Arg(0)->Arg(1);

} // namespace
