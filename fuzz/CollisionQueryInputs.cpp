// Fuzz target for the object collision queries: any floats (not a number, infinities, huge
// and tiny values) as segments, thicknesses, line kinds and frames of a moving object, and
// as the cell size of the grid, go through Landscape::ObjectCollisionLine and
// Landscape::ObjectCollision over a grid of a few objects. Nothing may crash, every walk
// must end, and every contact must name one of the grid's objects.
#include "landscape/Landscape.h"
#include "shapes/collision/ObjectCollision.h"
#include "tests/support/FuzzByteReader.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace CollisionQueryInputsFile
{

// A cube of half size 2 around its position that answers both intersections whenever asked.
class Block : public Object
{
public:
  void Intersect(CollisionBuffer &buffer, Object *with, const FrameBase &state, const FrameBase &withFrame,
                 int32_t hierLevel, uint8_t contactMethod) override
  {
    (void)with, (void)withFrame, (void)contactMethod;
    CollisionInfo &contact = buffer.Append();
    contact.object = this;
    contact.pos = state.Position();
    contact.hierLevel = hierLevel;
  }
  void IntersectLine(const FrameBase &state, CollisionBuffer &buffer, const Vector3P &begin, const Vector3P &end,
                     float radius, int32_t kind, int32_t hierLevel) override
  {
    (void)state, (void)end, (void)radius, (void)kind;
    CollisionInfo &contact = buffer.Append();
    contact.object = this;
    contact.pos = begin;
    contact.hierLevel = hierLevel;
    contact.component = 1;
  }
};

// Four raw bytes as a float, or one of the values that break arithmetic.
float AnyFloat(FuzzByteReader &in)
{
  static const float Special[] = {0.0f, -0.0f, 1e38f, -3.4028235e38f, 1e-45f, __builtin_inff(), -__builtin_inff(),
                                  __builtin_nanf(""), 800.0f, 50.0f, 49.0f, 101.0f, 1600.0f, -25.0f, 1e7f, 2.5f};
  uint8_t how = in.Next();
  if (how < 96)
    return Special[how % (sizeof(Special) / sizeof(Special[0]))];
  if (how < 160)
    return float(in.Next()) * 8.0f - 200.0f + float(int8_t(in.Next())) * 0.0625f;
  uint32_t bits = uint32_t(in.Next()) | uint32_t(in.Next()) << 8 | uint32_t(in.Next()) << 16 |
                  uint32_t(in.Next()) << 24;
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

Vector3P AnyPoint(FuzzByteReader &in)
{
  float x = AnyFloat(in), y = AnyFloat(in);
  return Vector3P(x, y, AnyFloat(in));
}

} // namespace CollisionQueryInputsFile

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace CollisionQueryInputsFile;
  static SilentAppFrame frame;
  static Ref<LODShape> shape = []
  {
    Ref<LODShape> cube(new LODShape());
    cube->_boundingSphere = 3.5f;
    cube->_minMax[0] = Vector3P(-2, -2, -2);
    cube->_minMax[1] = Vector3P(2, 2, 2);
    cube->_geometryLevel = int8_t(cube->AddLevel(new Shape(), 1e13f));
    return cube;
  }();
  FuzzByteReader in(data, size);
  Landscape land(nullptr, nullptr);
  static const float CellSizes[] = {50.0f, 1.0f, 1e-30f, 1e30f, 0.0f, -50.0f, 7.0f, __builtin_nanf("")};
  land.SetLandGrid(CellSizes[in.Next() % 8]);
  Ref<Object> blocks[6];
  for (int32_t i = 0; i < 6; i++)
  {
    blocks[i] = new Block();
    blocks[i]->SetShape(shape.GetRef());
    blocks[i]->SetKind(i % 3 == 0 ? TypeVehicle : TypePrimary);
    if (i % 2)
      blocks[i]->SetFlags(uint8_t(blocks[i]->GetFlags() & ~Object::FlagStatic));
    blocks[i]->SetPosition(i < 3 ? AnyPoint(in) : Vector3P(float(i) * 300.0f, 0, float(i) * 250.0f));
    land.AddObject(blocks[i].GetRef());
  }
  for (int32_t query = 0; query < 8 && (query == 0 || in.Next() != 0); query++)
  {
    CollisionBuffer buffer;
    if (in.Next() & 1)
    {
      Vector3P begin = AnyPoint(in), end = AnyPoint(in);
      float radius = AnyFloat(in);
      int32_t kind1 = int32_t(in.Next() % 6) - 1, kind2 = int32_t(in.Next() % 6) - 1;
      land.ObjectCollisionLine(buffer, blocks[in.Next() % 6].GetRef(), nullptr, begin, end, radius, kind1, kind2);
    }
    else
    {
      Matrix4P transform;
      Vector3P rows[4];
      for (Vector3P &row : rows)
        row = AnyPoint(in);
      transform.SetOrientation(Matrix3P(rows[0], rows[1], rows[2]));
      transform.SetPosition(rows[3]);
      land.ObjectCollision(buffer, blocks[in.Next() % 6].GetRef(), transform, in.Next() & 1, in.Next() & 1);
    }
    FuzzCheck(buffer.Size() <= 6);
    for (const CollisionInfo &contact : buffer)
    {
      bool known = false;
      for (const Ref<Object> &block : blocks)
        known = known || contact.object.GetRef() == block.GetRef();
      FuzzCheck(known);
    }
  }
  return 0;
}
