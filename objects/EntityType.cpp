#include "objects/EntityType.h"

#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/Progress.h"
#include "core/StringFunctions.h"
#include "files/ModFolders.h"
#include "objects/EntityAI.h"
#include "objects/EntityAnimator.h"
#include "objects/ObjectDestroyAnim.h"
#include "objects/ObjectTyped.h"
#include "objects/VehicleTypeBank.h"
#include "objects/effects/EffectEntities.h"
#include "shapes/LODShapeAnimations.h"
#include "shapes/Shape.h"
#include "shapes/ShapeBank.h"
#include "sound/DynSoundSource.h"

namespace EntityTypeFile
{

constexpr const char *PlacementNames[] = {"Default", "Vertical", "Slope"};

// The value of a number entry of the class when present.
bool ReadFloat(const ParamEntry &entry, const char *name, float &value)
{
  ParamEntryHandle found = entry.FindEntry(name);
  if (!found)
    return false;
  value = found->GetFloat();
  return true;
}

bool ReadBool(const ParamEntry &entry, const char *name, bool &value)
{
  ParamEntryHandle found = entry.FindEntry(name);
  if (!found)
    return false;
  value = found->GetBool();
  return true;
}

// The text of a key the class must have; a missing one is reported by the config system
// and reads as empty.
RefString RequiredText(const ParamEntry &entry, const char *name)
{
  ParamEntryHandle found = entry >> name;
  return found && !found->IsError() ? found->GetValue() : RefString();
}

// One row of a creation table: the simulation name and how its object is made from the
// type and the type's model as held now (null when no use holds it).
struct CreateBySimulation
{
  const char *simulation;
  Object *(*create)(EntityType *type, LODShape *shape);
};

Object *CreateSmokeSource(EntityType *, LODShape *)
{
  ParamEntryHandle source = GetGameConfig() >> "CfgCloudlets" >> "DefaultSmoke";
  return new SmokeSourceVehicle(source, 1.0f, 1.0f, nullptr);
}
Object *CreateExplosion(EntityType *, LODShape *shape) { return new Explosion(shape, nullptr, nullptr, 1.0f); }
Object *CreateCrater(EntityType *type, LODShape *shape)
{
  return new Crater(M4Identity, shape, type, nullptr, AutoArray<float>(), 0.1f, 20.0f, 1.0f);
}
Object *CreateCraterOnVehicle(EntityType *type, LODShape *shape)
{
  return new CraterOnVehicle(shape, type, AutoArray<float>());
}
Object *CreateSlop(EntityType *type, LODShape *shape) { return new Slop(shape, type, M4Identity, 180.0f, 1.0f); }
Object *CreateLightPoint(EntityType *, LODShape *) { return new LightPointEntity(); }
Object *CreateSmoke(EntityType *type, LODShape *shape) { return new Smoke(shape, type, 0.5f, 0); }
Object *CreateDynamicSound(EntityType *, LODShape *) { return new DynSoundSource(RefString()); }
Object *CreateObjectDestructed(EntityType *, LODShape *shape) { return new ObjectDestructed(shape); }
Object *CreateDestructionEffects(EntityType *, LODShape *) { return new DestructionEffects(); }
Object *CreateParticleSource(EntityType *type, LODShape *) { return new CParticleSource(type); }
Object *CreateTyped(EntityType *type, LODShape *shape) { return new ObjectTyped(shape, type, ObjectIdPair{-1, 0}); }
Object *CreateTypedHidden(EntityType *type, LODShape *) { return new ObjectTyped(nullptr, type, ObjectIdPair{-1, 0}); }
Object *CreateAnimator(EntityType *, LODShape *) { return new EntityAnimator(); }
// Stand-in: cameras are not built yet; their names create nothing.
Object *CreateNothing(EntityType *, LODShape *) { return nullptr; }

constexpr CreateBySimulation BaseCreators[] = {
    {"particlesource", CreateParticleSource},
    {"animator", CreateAnimator},
    {"proxyinventory", CreateTyped},
};

constexpr CreateBySimulation PlainCreators[] = {
    {"smokesource", CreateSmokeSource},
    {"explosion", CreateExplosion},
    {"crater", CreateCrater},
    {"crateronvehicle", CreateCraterOnVehicle},
    {"slop", CreateSlop},
    {"lightpoint", CreateLightPoint},
    {"smoke", CreateSmoke},
    {"camera", CreateNothing},
    {"camconstruct", CreateNothing},
    {"dynamicsound", CreateDynamicSound},
    {"objectdestructed", CreateObjectDestructed},
    {"destructioneffects", CreateDestructionEffects},
    {"alwaysshow", CreateTyped},
    {"alwayshide", CreateTypedHidden},
    {"scud", CreateTyped},
};

constexpr CreateBySimulation InternalCreators[] = {
    {"smokesource", CreateSmokeSource},
    {"explosion", CreateExplosion},
    {"crater", CreateCrater},
    {"crateronvehicle", CreateCraterOnVehicle},
    {"smoke", CreateSmoke},
    {"dynamicsound", CreateDynamicSound},
    {"objectdestructed", CreateObjectDestructed},
    {"destructioneffects", CreateDestructionEffects},
    {"animator", CreateAnimator},
    {"particlesource", CreateParticleSource},
    {"slop", CreateSlop},
    {"lightpoint", CreateLightPoint},
};

template <size_t N>
Object *CreateFromTable(const CreateBySimulation (&table)[N], EntityType *type, LODShape *shape)
{
  const char *simulation = type->GetSimulation().Text();
  for (const CreateBySimulation &row : table)
    if (StrICmp(row.simulation, simulation) == 0)
      return row.create(type, shape);
  return nullptr;
}

} // namespace EntityTypeFile
using namespace EntityTypeFile;

uint8_t PlacementByName(const char *name)
{
  for (uint8_t i = 0; i < uint8_t(std::size(PlacementNames)); i++)
    if (name && StrICmp(PlacementNames[i], name) == 0)
      return i;
  return PlacementDefault;
}

// --- Construction ---

EntityType::EntityType(const ParamEntry &entry)
    : _className(entry.GetName()), _config(const_cast<ParamClass *>(entry.GetClassInterfaceConst()))
{
}

EntityType::EntityType(LODShape *shape) : _shapeUseCount(1), _heldShape(shape), _shapeLink(shape)
{
  _animated = 0;
  _creationState = 1;
  if (shape)
    shape->AddLoadHandler(this);
}

EntityType::EntityType(const char *name) : _className(name ? name : "") {}

EntityType *EntityType::FromShapeName(const char *shapeName)
{
  EntityType *type = new EntityType(static_cast<const char *>(nullptr));
  type->_shapeNameOverride = RefString(shapeName ? shapeName : "");
  return type;
}

EntityType::~EntityType()
{
  // The model's unload callbacks run first, while the type is still whole.
  if (LODShape *linked = _shapeLink.GetLink())
    linked->RemoveLoadHandler(this);
  _fsmTypes.Clear();
  _proxies.Clear();
  _destructionEffects.Clear();
  _destroyAnimation.Free();
  _animations.ClearAnimations();
  _animatedTextures.Clear();
  _simulation = RefString();
  _parentType.Free();
  _config.Free();
  _shapeName = RefString();
  _shapeNameOverride = RefString();
  _className = RefString();
  _shapeLink = LLink<LODShape>();
  _heldShape.Free();
  if (FrameAgedList::IsListed(this))
    VehicleTypes.RemoveFromCache(this);
}

void EntityType::OnLastRelease()
{
  if (_className.IsEmpty())
    delete this;
  else
    VehicleTypes.AddToCache(this);
}

// --- Config ---

void EntityType::SetLoadDefaults()
{
  _reversed = false;
  _shadow = true;
  _autoCenter = true;
  _animated = 1;
  _useRoadwayForVehicles = false;
  _placement = PlacementDefault;
  _featureSize = 0;
}

void EntityType::Load(const ParamEntry &entry, const char *shapeOverride)
{
  _accuracy = 1.0f;
  _className = RefString(entry.GetName());
  _shapeNameOverride = RefString(shapeOverride ? shapeOverride : "");
  if (!_shapeNameOverride.IsEmpty())
    _shapeName = _shapeNameOverride;
  else
  {
    RefString model = RequiredText(entry, "model");
    _shapeName = model.IsEmpty() ? model : GetShapeFileName(model.Text());
  }
  _simulation = RequiredText(entry, "simulation");

  _structuralArmorCoef = 1.0f;
  float armor = 0;
  if (ReadFloat(entry, "armorStructural", armor))
    _structuralArmorCoef = armor > 0 ? 1.0f / armor : 1e10f;

  _destructionEffects.Clear();
  ParamEntryHandle effects = entry.FindEntry("DestructionEffects");
  _hasDestructionEffects = effects.NotNull();
  if (const ParamClass *effectsClass = effects ? effects->GetClassInterfaceConst() : nullptr)
    for (ParamClass::Iterator<> it(*effectsClass); it; ++it)
      if (it->IsClass())
        _destructionEffects.Add(ParamClassHandle(const_cast<ParamClass *>(it->GetClassInterfaceConst())));
  _destructionEffects.Realloc(_destructionEffects.Size());

  SetLoadDefaults();
  ReadFloat(entry, "featureSize", _featureSize);
  ReadBool(entry, "reversed", _reversed);
  ReadBool(entry, "shadow", _shadow);
  ReadBool(entry, "autocenter", _autoCenter);
  bool animated = true;
  if (ReadBool(entry, "animated", animated))
    _animated = animated ? 1 : 0;
  ReadBool(entry, "useRoadwayForVehicles", _useRoadwayForVehicles);
  if (ParamEntryHandle placement = entry.FindEntry("placement"))
    _placement = PlacementByName(placement->GetValue().Text());

  if (ParamEntryHandle fsm = entry.FindEntry("fsm"); fsm && fsm->IsArray())
  {
    int32_t count = fsm->GetSize();
    _fsmTypes.Resize(count);
    for (int32_t i = 0; i < count; i++)
      _fsmTypes[i] = FSMEntityTypes.New((*fsm)[i].GetValue().Text(), GetFSMConditionFactory(),
                                        GetFSMEnterActionFactory(), GetFSMLeaveActionFactory());
  }

  ParamEntryHandle base = entry.IsClass() ? entry.GetBase() : ParamEntryHandle();
  if (base && base->GetName()[0])
  {
    Ref<EntityType> parent = VehicleTypes.New(base->GetName());
    // A parent chain that leads back here would make IsKindOf walk forever.
    if (parent && parent->IsKindOf(this))
      ReportLine("%s: base class %s leads back to the class itself", entry.GetContext().Text(), base->GetName());
    else
      _parentType = parent;
  }

  if (!IsAbstract())
  {
    ParamEntryHandle scope = entry.FindEntry("scope");
    if (!scope || scope->GetInt() > 0)
      _creationState = 1;
  }
  _boundingSelection = -1;
}

Object *EntityType::CreateObject(bool full)
{
  (void)full;
  return CreateFromTable(BaseCreators, this, _heldShape.GetRef());
}

int32_t EntityType::GetProxyCount(int32_t level) const
{
  return level >= 0 && level < _proxies.Size() ? _proxies[level].Size() : 0;
}

const AutoArray<EntityTypeProxy> *EntityType::GetLevelProxies(int32_t level) const
{
  return level >= 0 && level < _proxies.Size() ? &_proxies[level] : nullptr;
}

int32_t EntityType::GetProxyBone(int32_t level, int32_t index) const
{
  Shape *data = _heldShape ? _heldShape->Level(level) : nullptr;
  if (!data || index < 0 || index >= data->_proxies.Size() || !data->_proxies[index])
    return -1;
  return data->_proxies[index]->_boneIndex;
}

int32_t EntityType::GetProxySection(int32_t level, int32_t index) const
{
  Shape *data = _heldShape ? _heldShape->Level(level) : nullptr;
  if (!data || index < 0 || index >= data->_proxies.Size() || !data->_proxies[index])
    return -1;
  return data->_proxies[index]->_section;
}

// --- Model data ---

void EntityType::InitShape()
{
  _creationState = 2;
  LODShape *shape = _heldShape.GetRef();
  if (shape)
  {
    _proxies.Clear();
    _proxies.Resize(shape->NLevels());
  }
  // Stand-in: the hit points and the animation sources are built by later steps; until
  // then their counts are whatever SetModelDataCounts gave.
  const ParamClass *cls = _config.GetClass();
  if (cls)
  {
    // Stand-in: the damage textures of "Damage" wait for the damage texture definitions.
    if (ParamEntryHandle textures = cls->FindEntry("animateTextures"); textures && textures->IsArray())
    {
      int32_t count = textures->GetSize() / 2;
      _animatedTextures.Resize(count);
      _animatedTextureSpeeds.Resize(count);
      for (int32_t i = 0; i < count; i++)
      {
        if (!_animatedTextures[i])
          _animatedTextures[i] = new EntityAnimatedTexture();
        _animatedTextures[i]->_section.SetSelectionNames((*textures)[2 * i].GetValue().Text(), nullptr);
        float period = (*textures)[2 * i + 1].GetFloat();
        _animatedTextures[i]->_speed = period > 0 ? 1.0f / period : 0.0f;
        _animatedTextureSpeeds[i] = _animatedTextures[i]->_speed;
      }
    }
    if (ParamEntryHandle animations = cls->FindEntry("Animations"); animations && shape && !shape->_animations)
    {
      LODShapeAnimationModel model(*shape);
      _animations.Load(model, *animations);
    }
    if (ParamEntryHandle destruction = cls->FindEntry("destruction"); destruction && shape)
    {
      Ref<ObjectDestroyAnim> animation(new ObjectDestroyAnim(*shape, *destruction));
      // A list without entries is no destruction animation.
      _destroyAnimation = animation->IsEmpty() ? Ref<ObjectDestroyAnim>() : animation;
    }
  }
  _boundingSelection = -1;
  if (shape && shape->_memoryLevel >= 0 && cls)
    if (ParamEntryHandle bounding = cls->FindEntry("bounding"))
      if (Shape *memory = shape->Level(shape->_memoryLevel))
        _boundingSelection = memory->FindNamedSel(bounding->GetValue().Text());
}

void EntityType::DeinitShape()
{
  _creationState = 1;
  _animations.ClearAnimations();
  _animatedTextures.Clear();
  _animatedTextureSpeeds.Clear();
  for (int32_t i = 0; i < _proxies.Size(); i++)
    _proxies[i].Clear();
  _destroyAnimation.Free();
  _boundingSelection = -1;
}

void EntityType::InitShapeLevel(int32_t level)
{
  LODShape *shape = _heldShape.GetRef();
  if (!shape)
    return;
  // Stand-in: the proxy objects of the level are built by a later step.
  LODShapeAnimationModel model(*shape);
  for (int32_t i = 0; i < _animatedTextures.Size(); i++)
    _animatedTextures[i]->_section.InitLevel(model, level, _animatedTextures[i]->_section._names);
  if (!shape->_animations && shape->_skeleton)
    _animations.LevelLoaded(model, level);
}

void EntityType::DeinitShapeLevel(int32_t level)
{
  LODShape *shape = _heldShape.GetRef();
  if (shape)
  {
    LODShapeAnimationModel model(*shape);
    for (int32_t i = 0; i < _animatedTextures.Size(); i++)
      _animatedTextures[i]->_section.LevelUnloaded(model, level);
    if (!shape->_animations && shape->_skeleton)
      _animations.LevelUnloaded(model, level);
  }
  if (level >= 0 && level < _proxies.Size())
    _proxies[level].Clear();
}

void EntityType::InitAnimationSources(int32_t animation, const char *source)
{
  // Stand-in: the animation sources are bound by a later step.
  (void)animation, (void)source;
}

FSMEntityConditionFactory EntityType::GetFSMConditionFactory() const { return EntityFSMCondition; }
FSMEntityActionFactory EntityType::GetFSMEnterActionFactory() const { return EntityFSMEnterAction; }
FSMEntityActionFactory EntityType::GetFSMLeaveActionFactory() const { return EntityFSMLeaveAction; }

bool EntityType::HoldLinkedShape()
{
  if (_heldShape)
    return false;
  LODShape *linked = _shapeLink.GetLink();
  if (!linked)
    return false;
  _heldShape = linked;
  return true;
}

void EntityType::ReleaseTemporaryShape(bool held)
{
  if (held)
    _heldShape.Free();
}

void EntityType::ShapeLoaded(LODShape *shape)
{
  (void)shape;
  if (_heldShape)
    _heldShape->LoadSkeleton();
  else if (LODShape *linked = _shapeLink.GetLink())
  {
    _heldShape = linked;
    linked->LoadSkeleton();
  }
  InitShape();
  if (_heldShape)
    UpdateShapeAnimated();
}

void EntityType::ShapeUnloaded(LODShape *shape)
{
  (void)shape;
  bool held = HoldLinkedShape();
  DeinitShape();
  ReleaseTemporaryShape(held);
  _shapeLink = LLink<LODShape>();
}

void EntityType::LevelLoaded(LODShape *shape, int32_t level)
{
  (void)shape;
  bool held = HoldLinkedShape();
  InitShapeLevel(level);
  ReleaseTemporaryShape(held);
}

void EntityType::LevelUnloaded(LODShape *shape, int32_t level)
{
  (void)shape;
  bool held = HoldLinkedShape();
  DeinitShapeLevel(level);
  ReleaseTemporaryShape(held);
}

void EntityType::UpdateShapeAnimated()
{
  if (_animated != 2 || !_heldShape)
    return;
  const Skeleton *skeleton = _heldShape->_skeleton.GetRef();
  if (!skeleton || skeleton->NBones() == 0)
    _heldShape->_animationKind = 0;
}

// --- Model use ---

void EntityType::ShapeAddRef()
{
  RefreshCurrentProgress();
  if (_shapeUseCount++ != 0)
    return;
  RefreshCurrentProgress();
  if (!_shapeName.IsEmpty())
  {
    int32_t flags = (_reversed ? ShapeBank::FlagReversed : 0) | (_shadow ? ShapeBank::FlagShadow : 0);
    _heldShape = GShapeBank().New(_shapeName.Text(), flags);
    RefreshCurrentProgress();
    if (!_heldShape)
    {
      // The bank reported the model it could not give; the type goes on without one.
      ShapeLoaded(nullptr);
      return;
    }
    if (!_autoCenter && _heldShape->_autoCenter)
    {
      _heldShape->_autoCenter = false;
      _heldShape->CalculateMinMax(false);
      RefreshCurrentProgress();
    }
    if (_heldShape->HasLoadHandler(this))
      return;
    if (_animated != 0)
      _heldShape->_animationKind = _animated;
    _shapeLink = _heldShape.GetRef();
    _heldShape->AddLoadHandler(this);
  }
  else if (_heldShape)
  {
    _shapeLink = _heldShape.GetRef();
    _heldShape->AddLoadHandler(this);
  }
  else
    ShapeLoaded(nullptr);
  RefreshCurrentProgress();
}

void EntityType::ShapeRelease()
{
  // A release without a matching use would leave the count negative and the next use
  // would never load the model.
  if (_shapeUseCount <= 0)
    return;
  if (--_shapeUseCount != 0)
    return;
  if (_heldShape)
    _heldShape.Free();
  else
    ShapeUnloaded(nullptr);
}

LODShape *EntityType::GetShapeLinked() const { return _shapeLink.GetLink(); }

// --- Queries ---

bool EntityType::IsKindOf(const EntityType *type) const
{
  if (!type)
    return false;
  for (const EntityType *t = this; t; t = t->GetParent())
    if (t == type)
      return true;
  return false;
}

ObjectDestroyAnim *EntityType::GetDestroyAnimation() const
{
  return _destroyAnimation && !_destroyAnimation->IsEmpty() ? _destroyAnimation.GetRef() : nullptr;
}

const SoundPars &EntityType::GetFlyBySound(float) const { return EmptySoundPars(); }

const SoundPars &EntityType::GetSupersonicCrackNear() const { return EmptySoundPars(); }

const SoundPars &EntityType::GetSupersonicCrackFar() const { return EmptySoundPars(); }

// --- Subclasses ---

Object *EntityPlainType::CreateObject(bool full)
{
  (void)full;
  return CreateFromTable(PlainCreators, this, _heldShape.GetRef());
}

Object *EntityPlainTypeNoProxy::CreateObject(bool full)
{
  (void)full;
  return new ObjectTyped(_heldShape.GetRef(), this, ObjectIdPair{-1, 0});
}

int32_t EntityPlainTypeNoProxy::GetProxyBone(int32_t level, int32_t index) const
{
  (void)level, (void)index;
  ReportLine("%s", "No proxy, cannot get");
  return -1;
}

EntityInternalType::EntityInternalType(const char *name, const char *shapeName)
    : EntityType(static_cast<LODShape *>(nullptr))
{
  _creationState = 0;
  _shapeUseCount = 0;
  _accuracy = 1.0f;
  _className = RefString(name ? name : "");
  if (shapeName && *shapeName)
  {
    _shapeNameOverride = RefString(shapeName);
    _shapeName = _shapeNameOverride;
  }
  _simulation = RefString(name && *name ? name + 1 : "");
  SetLoadDefaults();
  _creationState = 1;
  _boundingSelection = -1;
}

Object *EntityInternalType::CreateObject(bool full)
{
  (void)full;
  return CreateFromTable(InternalCreators, this, _heldShape.GetRef());
}

Object *EntityAIType::CreateObject(bool full)
{
  (void)full;
  return new EntityAI(this);
}

const SoundPars &EmptySoundPars()
{
  static const SoundPars empty;
  return empty;
}
