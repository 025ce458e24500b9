#include "shapes/ShapeBank.h"

#include "core/AppFrameFunctions.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeModelView.h"

ShapeBankKey ShapeBankTraits::GetKey(const LLink<LODShapeWithShadow> &link)
{
  LODShapeWithShadow *shape = link.GetLink();
  if (!shape)
  {
    LogLine("%s", "Null shape in the hash table");
    return ShapeBankKey();
  }
  return ShapeBankKey{shape->GetName().GetBlock(), shape->GetName().Text(), shape->_remarks};
}

Ref<LODShapeWithShadow> ShapeBank::New(const char *name, int32_t flags)
{
  if (!name || !*name)
    return Ref<LODShapeWithShadow>();
  RefString lower = RefString::FromChars(name, int32_t(std::strlen(name)));
  for (char *c = lower.GetBlock()->Data(); *c; c++)
    if (*c >= 'A' && *c <= 'Z')
      *c = char(*c - 'A' + 'a');
  // Entries are keyed by the shape's own name block: look the text up bucket by bucket.
  LODShapeWithShadow *found = nullptr;
  _table.ForEach([&](LLink<LODShapeWithShadow> &link) {
    LODShapeWithShadow *shape = link.GetLink();
    if (!found && shape && shape->_remarks == flags && shape->GetName() == lower.Text())
      found = shape;
  });
  if (found)
    return Ref<LODShapeWithShadow>(found);
  // Not in the bank: load it from its file; a model that cannot be opened is missing.
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow(lower.Text(), (flags & 1) != 0));
  if (!shape->LoadFromFile(lower.Text(), (flags & 1) != 0))
    return Ref<LODShapeWithShadow>();
  shape->_remarks = flags;
  AddShape(shape.GetRef());
  return shape;
}

void ShapeBank::AddShape(LODShapeWithShadow *shape)
{
  if (shape && !shape->GetName().IsEmpty())
    _table.Insert(LLink<LODShapeWithShadow>(shape));
}

bool ShapeBank::Remove(const RefString &name, int32_t flags)
{
  return _table.Remove(ShapeBankKey{name.GetBlock(), name.Text(), flags});
}

void ShapeBank::Release(LODShapeWithShadow *shape) { delete shape; }

void ShapeBank::LockLevel(Shape *level)
{
  if (!level || level->_loadSource.IsNull())
    return;
  if (level->_loadSourceUses++ > 0)
    return;
  if (level->IsStored())
  {
    _geometryBytes -= level->GetStoredSize();
    level->Unlink();
    level->ClearStored();
    return;
  }
  // Not waiting on the list: the faces and vertices are read again from the file.
  level->LoadFromSource();
}

void ShapeBank::UnlockLevel(Shape *level)
{
  if (!level || level->_loadSource.IsNull() || level->_loadSourceUses <= 0)
    return;
  if (--level->_loadSourceUses > 0)
    return;
  int64_t size = int64_t(level->Faces().StreamLength()) + 32 * int64_t(level->NVertex());
  int32_t stored = size > INT32_MAX ? INT32_MAX : int32_t(size);
  level->InsertBefore(&_geometryList);
  level->SetStored(stored, _ageStamp++);
  _geometryBytes += stored;
}

void ShapeBank::ForgetLevel(Shape *level)
{
  if (!level || !level->IsStored())
    return;
  _geometryBytes -= level->GetStoredSize();
  level->Unlink();
  level->ClearStored();
}

int32_t ShapeBank::FreeOneLevel()
{
  if (_geometryList.IsEmptyList())
    return 0;
  Shape *level = static_cast<Shape *>(static_cast<LinkBidirWithFrameStoreT<FrameStoreTraits> *>(_geometryList.Next()));
  int32_t size = level->GetStoredSize();
  ForgetLevel(level);
  level->ReleaseGeometry();
  return size;
}

namespace ShapeBankFile
{

ShapeRefManaged *ReferenceOfLink(TLinkBidir<0> *link)
{
  return static_cast<ShapeRefManaged *>(static_cast<LinkBidirWithFrameStoreT<FrameStoreTraits> *>(link));
}

} // namespace ShapeBankFile

void ShapeBank::TakeReference(ShapeRefManaged *ref)
{
  if (!ref)
    return;
  if (ref->IsStored())
  {
    ForgetReference(ref);
    return;
  }
  if (!ref->IsLoaded())
    ref->Load();
}

void ShapeBank::StoreReference(ShapeRefManaged *ref)
{
  if (!ref || ref->IsStored())
    return;
  int32_t size = ref->GetMemoryUsed();
  if (size < 0)
    size = 0;
  ref->InsertBefore(&_referenceList);
  ref->SetStored(size, _ageStamp++);
  _referenceBytes += size;
}

void ShapeBank::ForgetReference(ShapeRefManaged *ref)
{
  if (!ref || !ref->IsStored())
    return;
  _referenceBytes -= ref->GetStoredSize();
  ref->Unlink();
  ref->ClearStored();
}

int32_t ShapeBank::FreeOneReference()
{
  if (_referenceList.IsEmptyList())
    return 0;
  ShapeRefManaged *ref = ShapeBankFile::ReferenceOfLink(_referenceList.Next());
  int32_t size = ref->GetStoredSize();
  ForgetReference(ref);
  ref->Unload();
  return size;
}

int64_t ShapeBank::ShapeMemoryUsed(const LODShape &shape)
{
  int64_t bytes = 0;
  for (int32_t i = 0; i < shape.NLevels(); i++)
  {
    ShapeRef *ref = shape.LevelRef(i);
    if (ref && ref->GetLevel() && ref->IsLoaded())
      bytes += ref->GetLevel()->MemoryUsed(true);
  }
  // A list shared by several roles is counted once.
  const ConvexComponents *counted[3] = {shape._geomComponents.GetRef(), nullptr, nullptr};
  if (counted[0])
    bytes += counted[0]->MemoryUsed();
  if (const ConvexComponents *view = shape._viewComponents.GetRef(); view && view != counted[0])
    bytes += view->MemoryUsed(), counted[1] = view;
  if (const ConvexComponents *fire = shape._fireComponents.GetRef(); fire && fire != counted[0] && fire != counted[1])
    bytes += fire->MemoryUsed();
  for (const Ref<ConvexComponents> &list : {shape._viewPilotComponents, shape._viewGunnerComponents, shape._viewCargoComponents})
    if (list)
      bytes += list->MemoryUsed();
  return bytes;
}

ShapeBank &GShapeBank()
{
  // Never destroyed: shapes released during exit still find their bank.
  static NoDestroy<ShapeBank> bank;
  // The animation code reads pivots and capsule models through the bank's loader.
  static const bool viewsRegistered = (RegisterShapeModelViews(), true);
  (void)viewsRegistered;
  return bank._value;
}

void ShapeBankCleanUnused() {}

void ReleaseCoreShapes() {}

// --- Level queries the bank relies on ---

bool Shape::KeepsUserClipFlags() const
{
  return _nVertex == 0 || (_andHints & 0x80000) || ((_special & 2) && (_andHints & 0xf00) != 0x100);
}

void Shape::UpdateTextureUsage()
{
  for (int32_t i = 0; i < NSections(); i++)
  {
    const ShapeSection &section = GetSection(i);
    TexMaterial *material = section.GetMaterial();
    if (!material)
      continue;
    int32_t usage = 0;
    switch (material->GetPixelShaderID())
    {
    case 3: case 58: case 60: case 61: case 107: case 108: case 114: case 115: case 116: case 117: case 120:
      usage = 100;
      break;
    case 59:
      usage = 200;
      break;
    default:
      continue;
    }
    if (section._texture)
      section._texture->SetUsageType(usage);
    for (int32_t s = 0; s < material->NStages(); s++)
      if (Texture *texture = material->GetStageTexture(s))
        texture->SetUsageType(usage);
  }
}
