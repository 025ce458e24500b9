// The random pick of a data file in use near a position, for the server's checks of the
// files its clients have; and the "DeadBody" environment value, which searches the same
// landscape cells.
#include "world/World.h"

#include "ai/AIBrain.h"
#include "core/Random.h"
#include "landscape/Landscape.h"
#include "landscape/NearestObjectSearch.h"
#include "soldier/Person.h"
#include "textures/TexMaterial.h"
#include "world/RandomHorizontalOffset.h"

#include <cmath>

namespace
{
// Tries of the object picks before they give up.
constexpr int32_t PickTries = 10;
// Attempts of one model before it answers its own file.
constexpr int32_t ModelAttempts = 3;
// Radius of the dead-body search in metres.
constexpr float DeadBodyRadius = 10.0f;

// A uniform index below count (count > 0).
int32_t RandomIndex(int32_t count)
{
  int32_t index = int32_t(GlobalRandom.RandomValue() * float(count));
  return index < count - 1 ? index : count - 1;
}

// The nearest integer to a random number x scale - 0.5, clamped to 0..last.
int32_t RandomRoundedIndex(float scale, int32_t last)
{
  int32_t index = int32_t(std::lround(GlobalRandom.RandomValue() * scale - 0.5f));
  return index < 0 ? 0 : index > last ? last : index;
}

// name, or empty for a procedural texture ("#...").
RefString DataFileName(const char *name)
{
  return name && name[0] != '#' ? RefString(name) : RefString();
}

// Whether object is a body: a person without a living brain.
bool IsDeadBody(Object *object)
{
  Person *person = dynamic_cast<Person *>(object);
  if (!person)
    return false;
  AIBrain *brain = person->Brain();
  return !brain || !brain->IsAlive();
}
} // namespace

RefString World::PickNearbyDataFile(const Vector3P &position)
{
  if (!_landscape)
    return RefString();
  float half = GetViewDistance() * 0.5f;
  float r = GlobalRandom.RandomValue();
  if (r < 0.05f)
  {
    // A terrain material under a random point: the landscape keeps no terrain materials
    // yet, so there is nothing to pick.
    return PickMaterialDataFile(nullptr);
  }
  if (r < 0.1f)
  {
    for (int32_t i = 0; i < PickTries; i++)
    {
      EntityList &list = _vehicles[RandomRoundedIndex(4.0f, 3)];
      if (list.Size() == 0)
        continue;
      RefString name = PickObjectDataFile(list[RandomIndex(list.Size())]);
      if (name.GetLength() > 0)
        return name;
    }
    return _landscape->GetWorldName();
  }
  if (r < 0.95f)
  {
    for (int32_t i = 0; i < PickTries; i++)
    {
      // The offset may be huge or infinite: the cell is clamped into the grid.
      Vector3P point = position + RandomHorizontalOffset(half);
      const ObjectList &cell =
          _landscape->GetObjects(_landscape->LandCellClamped(point.x), _landscape->LandCellClamped(point.z));
      if (cell.Size() == 0)
        continue;
      RefString name = PickObjectDataFile(cell[RandomIndex(cell.Size())].GetRef());
      if (name.GetLength() > 0)
        return name;
    }
    return RefString();
  }
  return _landscape->GetWorldName();
}

RefString World::PickObjectDataFile(Object *object)
{
  LODShape *shape = object ? object->GetShape() : nullptr;
  if (!shape)
    return RefString();
  int32_t levels = shape->NLevels();
  // About one choice in four is the model file itself.
  int32_t choices = int32_t(std::lround(float(levels) * 1.3f + 1.5f));
  for (int32_t attempt = 0; attempt < ModelAttempts; attempt++)
  {
    int32_t index = RandomIndex(choices);
    if (index >= levels)
      break;
    Shape *level = shape->Level(index);
    if (!level || level->NSections() == 0)
      return RefString();
    const ShapeSection &section = level->GetSection(RandomIndex(level->NSections()));
    if (GlobalRandom.RandomValue() < 0.2f && section._texture)
      return DataFileName(section._texture->GetName().Text());
    if (section._material)
      return PickMaterialDataFile(section._material.GetRef());
  }
  return DataFileName(shape->GetName().Text());
}

RefString World::PickMaterialDataFile(TexMaterial *material)
{
  if (!material)
    return RefString();
  int32_t stages = material->NStages();
  int32_t index = RandomRoundedIndex(float(stages + 2), stages + 1);
  if (index == stages + 1)
    return DataFileName(material->GetName().Text());
  Texture *texture = index < stages ? material->GetStageTexture(index) : nullptr;
  return texture ? DataFileName(texture->GetName().Text()) : RefString();
}

float GetDeadBodyEnvValue(const Vector3P &position)
{
  Landscape *landscape = GWorld ? GWorld->GetLandscape() : nullptr;
  if (!landscape)
    return 0;
  Object *body = NearestObjectSearch(*landscape, position, DeadBodyRadius, IsDeadBody);
  if (!body)
    return 0;
  Vector3P offset = body->WorldPosition() - position;
  float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  if (distance < 1e-6f)
    return 1;
  float value = 1 - distance / DeadBodyRadius;
  return value > 0 ? value : 0;
}
