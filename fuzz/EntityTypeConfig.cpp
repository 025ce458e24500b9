// Fuzz target for entity classes in a mod's config: the bytes are config text merged into
// the game config. Every class of CfgVehicles and CfgNonAIVehicles (and the internal name
// of each simulation) becomes a type through the type bank, takes and gives back a use of
// its model (with an in-memory skeletal model standing in for each model file), and creates
// one instance; every "destruction" class is read as a destruction animation. Types keep a
// finite parent chain, a valid creation state and their model use balanced; a destruction
// list picks entries inside its range and an empty one poses nothing.
#include "animation/Skeleton.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "objects/EntityType.h"
#include "objects/Object.h"
#include "objects/ObjectDestroyAnim.h"
#include "objects/VehicleTypeBank.h"
#include "shapes/Shape.h"
#include "shapes/ShapeBank.h"
#include "tests/support/ConfigText.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"

#include <cstdint>
#include <string>

namespace EntityTypeConfigFile
{

void CheckType(EntityType &type)
{
  // The chain ends: at most one type per class of the input (16 KiB of text).
  int32_t depth = 0;
  for (EntityType *t = &type; t; t = t->GetParent())
    FuzzCheck(++depth <= 4096);
  FuzzCheck(type.IsKindOf(&type));
  FuzzCheck(type.GetCreationState() >= 0 && type.GetCreationState() <= 2);
  FuzzCheck(type.GetPlacement() <= PlacementSlope);
  FuzzCheck(type.GetStructuralArmorCoef() > 0);
  type.ShapeAddRef();
  FuzzCheck(type.GetCreationState() == 2);
  FuzzCheck(type.GetTextureAnimationSpeeds().Size() == type.GetAnimatedTextures().Size());
  for (float speed : type.GetTextureAnimationSpeeds())
    FuzzCheck(speed >= 0);
  Ref<Object> object(type.CreateObject());
  type.ShapeRelease();
  object.Free(); // a typed instance held a use of its own
  FuzzCheck(type.GetShapeRefs() == 0);
}

void CheckDestruction(const ParamEntry &entry)
{
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  shape->AddLevel(Ref<Shape>(new Shape()).GetRef(), 1);
  shape->_skeleton = new Skeleton();
  Ref<ObjectDestroyAnim> animation(new ObjectDestroyAnim(*shape, entry));
  for (float r : {0.0f, 0.3f, 1.0f})
  {
    int32_t index = animation->SelectAnimation(r);
    FuzzCheck(index >= -1 && index < animation->Size());
    FuzzCheck((index < 0) == animation->IsEmpty());
    if (animation->IsEmpty())
      FuzzCheck(animation->GetDuration(r) == 0);
  }
  BoneMatrices matrices;
  animation->Apply(matrices, 0.5f, 0.5f, *shape->Level(0));
}

// Every class of a config root as a type; its "destruction" class as an animation.
void CheckRoot(const char *rootName)
{
  ParamEntryHandle root = GetGameConfig().FindEntry(rootName);
  if (!root || !root->IsClass())
    return;
  for (int32_t i = 0; i < root->GetEntryCount(); i++)
  {
    ParamEntryHandle cls = root->GetEntry(i);
    if (!cls || !cls->IsClass())
      continue;
    if (Ref<EntityType> type = VehicleTypes.New(cls->GetName()))
    {
      CheckType(*type);
      Ref<EntityType> internal = VehicleTypes.New(("#" + std::string(type->GetSimulation().Text())).c_str());
      if (internal)
        CheckType(*internal);
    }
    if (ParamEntryHandle destruction = cls->FindEntry("destruction"); destruction && destruction->IsClass())
      CheckDestruction(*destruction);
  }
}

} // namespace EntityTypeConfigFile

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  ParamFile file;
  if (!ParseFuzzConfigText(file, data, size, 16384))
    return 0;
  GetGameConfig().Update(file, true);
  EntityTypeConfigFile::CheckRoot("CfgVehicles");
  EntityTypeConfigFile::CheckRoot("CfgNonAIVehicles");
  VehicleTypes.Clear();
  GShapeBank().ShutDown();
  ClearGlobalConfigs();
  return 0;
}
