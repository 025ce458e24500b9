#include "animation/ModelView.h"

#include "core/UnixPath.h"

namespace ModelViewFile
{
// The loader the shapes subsystem installed; main thread only.
ModelViewLoader TheLoader = nullptr;
} // namespace ModelViewFile

ModelViewLoader SetModelViewLoader(ModelViewLoader loader)
{
  ModelViewLoader previous = ModelViewFile::TheLoader;
  ModelViewFile::TheLoader = loader;
  return previous;
}

bool VisitModel(const char *name, bool banked, IModelViewVisitor &visitor)
{
  // Model names come from configs: a name that could leave the content folders is treated
  // as a missing model.
  if (!ModelViewFile::TheLoader || !name || !IsSafeContentPath(name))
    return false;
  return ModelViewFile::TheLoader(name, banked, visitor);
}
