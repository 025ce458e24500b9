// Material types: how a material is used. Most materials have the Normal type; the landscape
// and the road builder use copies of ordinary materials in derived types (model space,
// simple and grass terrain, road), which adapt the copy once. Two materials of one name are
// the same material only when their types are equal.
#pragma once

#include "core/RefCount.h"
#include "core/Vector3P.h"

class TexMaterial;

class TexMaterialType : public RefCount
{
public:
  // Whether other is a type of exactly the same kind with equal base (and offset).
  virtual bool IsEqual(const TexMaterialType &other) const = 0;
  // Adapts a material just copied into this type.
  virtual void Convert(TexMaterial &material) const = 0;

  // Same-kind tests: asked of the other operand of IsEqual with the asking type.
  virtual bool IsSameSimpleTerrain(const TexMaterialType &asking) const { return (void)asking, false; }
  virtual bool IsSameModelSpace(const TexMaterialType &asking) const { return (void)asking, false; }
  virtual bool IsSameRoad(const TexMaterialType &asking) const { return (void)asking, false; }
  virtual bool IsSameNormal(const TexMaterialType &asking) const { return (void)asking, false; }
  virtual bool IsSameGrassTerrain(const TexMaterialType &asking) const { return (void)asking, false; }
};

// The type of materials that stay as their definition says.
class TexMaterialTypeNormal : public TexMaterialType
{
public:
  bool IsEqual(const TexMaterialType &other) const override { return other.IsSameNormal(*this); }
  void Convert(TexMaterial &material) const override { (void)material; }
  bool IsSameNormal(const TexMaterialType &asking) const override { return (void)asking, true; }
};

// A type derived from a base type (always the Normal type here).
class TexMaterialTypeDerived : public TexMaterialType
{
public:
  explicit TexMaterialTypeDerived(TexMaterialType *base) : _base(base) {}
  TexMaterialType *GetBase() const { return _base.GetRef(); }
  // Whether the bases of this type and of other are equal (two missing bases are).
  bool BasesEqual(const TexMaterialTypeDerived &other) const;

protected:
  Ref<TexMaterialType> _base;
};

// Road surfaces: road shaders and the stages they need.
class TexMaterialTypeRoad : public TexMaterialTypeDerived
{
public:
  using TexMaterialTypeDerived::TexMaterialTypeDerived;
  bool IsEqual(const TexMaterialType &other) const override { return other.IsSameRoad(*this); }
  void Convert(TexMaterial &material) const override;
  bool IsSameRoad(const TexMaterialType &asking) const override;
};

// Terrain drawn in the coordinates of its segment: world-position generators become
// model-position generators relative to the offset (metres).
class TexMaterialTypeModelSpace : public TexMaterialTypeDerived
{
public:
  TexMaterialTypeModelSpace(TexMaterialType *base, const Vector3P &offset) : TexMaterialTypeDerived(base), _offset(offset) {}
  const Vector3P &GetOffset() const { return _offset; }
  bool IsEqual(const TexMaterialType &other) const override { return other.IsSameModelSpace(*this); }
  void Convert(TexMaterial &material) const override;
  bool IsSameModelSpace(const TexMaterialType &asking) const override;

protected:
  // Whether asking is a model-space kind with an equal offset (exact, NaN never equal) and
  // an equal base.
  bool SameOffsetAndBase(const TexMaterialType &asking) const;

  Vector3P _offset; // world position the model-space coordinates are relative to, metres
};

// A block of the simplified terrain.
class TexMaterialTypeSimpleTerrain : public TexMaterialTypeModelSpace
{
public:
  using TexMaterialTypeModelSpace::TexMaterialTypeModelSpace;
  bool IsEqual(const TexMaterialType &other) const override { return other.IsSameSimpleTerrain(*this); }
  bool IsSameModelSpace(const TexMaterialType &asking) const override { return (void)asking, false; }
  bool IsSameSimpleTerrain(const TexMaterialType &asking) const override { return SameOffsetAndBase(asking); }
};

// Grass terrain: the model-space conversion, then the grass shaders.
class TexMaterialTypeGrassTerrain : public TexMaterialTypeModelSpace
{
public:
  using TexMaterialTypeModelSpace::TexMaterialTypeModelSpace;
  bool IsEqual(const TexMaterialType &other) const override { return other.IsSameGrassTerrain(*this); }
  void Convert(TexMaterial &material) const override;
  bool IsSameModelSpace(const TexMaterialType &asking) const override { return (void)asking, false; }
  bool IsSameGrassTerrain(const TexMaterialType &asking) const override { return SameOffsetAndBase(asking); }
};

// The process-wide Normal type and Road type (base Normal), kept until exit.
TexMaterialType *GetNormalMaterialType();
TexMaterialType *GetRoadMaterialType();
