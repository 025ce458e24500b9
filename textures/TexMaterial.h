// A material: the shader, stages and lighting parameters shared by the model sections that
// name it, loaded from material definition files into the material bank.
// Stand-in: holds its name and stage textures only; no material file is read yet and
// preparing it for drawing does nothing.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "textures/Texture.h"

class TexMaterial : public RefCount
{
public:
  TexMaterial() = default;
  explicit TexMaterial(const RefString &name) : _name(name) {}

  // The material file name.
  const RefString &GetName() const { return _name; }
  // Number of stages, and the texture of the stage at index (may be null).
  int32_t NStages() const { return _stages.Size(); }
  Texture *GetStageTexture(int32_t index) const { return _stages[index].GetRef(); }
  // Appends a stage with its texture (null for none).
  void AddStage(Texture *texture) { _stages.Add(Ref<Texture>(texture)); }

private:
  RefString _name;                 // material file name
  AutoArray<Ref<Texture>> _stages; // stage textures in stage order
};
