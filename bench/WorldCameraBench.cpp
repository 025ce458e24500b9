// The view camera's placement in the third-person view: World::UpdateCamera with its fans of
// 15 ray tests (narrow, wide and own-vehicle) against a land cell of 200 bushes, each ray
// asking the landscape which objects it meets.
#include "landscape/Landscape.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

// A bush: a static map object, a sphere that blocks only the wide test.
class Bush : public Object
{
public:
  Bush(LODShape *shape, const Vector3P &centre, float radius) : _radius(radius)
  {
    SetShape(shape);
    SetKind(TypePrimary);
    SetPosition(centre);
  }
  float GetViewDensity() const override { return -4.61f; }
  bool IntersectSegment(const Vector3P &begin, const Vector3P &end, float &t) const override
  {
    Vector3P d = end - begin, m = begin - WorldPosition();
    float a = d.SquareSize(), b = m.DotProduct(d), c = m.SquareSize() - _radius * _radius;
    float disc = b * b - a * c;
    if (a <= 0 || disc < 0)
      return false;
    float hit = (-b - std::sqrt(disc)) / a;
    if (hit > 1 || (hit < 0 && c > 0))
      return false;
    t = hit < 0 ? 0 : hit;
    return true;
  }
  float _radius;
};

void BM_WorldUpdateCameraExternal(benchmark::State &state)
{
  Landscape land(nullptr, nullptr);
  World world(nullptr);
  world.SetLandscape(&land);
  // The camera object in the middle of cell (16, 16); 200 bushes spread over that cell.
  Ref<Object> vehicle = new Object();
  vehicle->SetPosition(Vector3P(825, 0, 825));
  Ref<LODShape> shape(new LODShape());
  shape->_boundingSphere = 0.6f;
  shape->_minMax[0] = Vector3P(-0.6f, -0.6f, -0.6f);
  shape->_minMax[1] = Vector3P(0.6f, 0.6f, 0.6f);
  for (int32_t i = 0; i < 200; i++)
  {
    float x = 800.5f + float((i * 37) % 49), z = 800.5f + float((i * 53) % 49);
    land.AddObject(new Bush(shape.GetRef(), Vector3P(x, 0.5f, z), 0.6f));
  }
  int32_t type = World::CamExternal;
  world.SwitchCameraTo(vehicle.GetRef(), type, false);
  float heading = 0;
  for (auto _ : state)
  {
    // The vehicle turns slowly, so the rays sweep through the cell.
    heading += 0.01f;
    Matrix3P orientation;
    orientation.SetDirectionAndUp(Vector3P(std::sin(heading), 0, std::cos(heading)), UpVector);
    vehicle->SetOrientation(orientation);
    benchmark::DoNotOptimize(world.UpdateCamera(nullptr, 0.02f));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldUpdateCameraExternal);

} // namespace
