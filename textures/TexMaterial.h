// A material: the shader, stages and lighting parameters shared by the model sections that
// name it, loaded from material definition files into the material bank.
// Stand-in: holds nothing but its name; no material file is read yet and preparing it for
// drawing does nothing.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"

class TexMaterial : public RefCount
{
  RefString _name;

public:
  TexMaterial() = default;
  explicit TexMaterial(const RefString &name) : _name(name) {}

  // The material file name.
  const RefString &GetName() const { return _name; }
};

// The shared default material of 2D drawing (glyphs, thick lines, quads): created on first
// use and kept for the life of the program.
TexMaterial *GetDefault2DMaterial();
