#include "shapes/ShapeRef.h"

#include "app/engine/Engine.h"
#include "core/AppFrameFunctions.h"
#include "shapes/ShapeBank.h"

namespace ShapeRefFile
{

// Whether the engine never lets a level go (no engine: it does not).
bool LevelsStayResident() { return GEngine && GEngine->KeepsLevelsResident(); }

} // namespace ShapeRefFile

ShapeRef::~ShapeRef()
{
  if (_level && _level->_levelRef == this)
    _level->_levelRef = nullptr;
  _level.Free();
}

void ShapeRef::SetLevel(Shape *level)
{
  if (level == _level.GetRef())
    return;
  if (_level && _level->_levelRef == this)
    _level->_levelRef = nullptr;
  _level = level;
  if (level)
    level->_levelRef = this;
}

ShapeRefManaged::~ShapeRefManaged() { GShapeBank().RemoveLevelRef(this); }

void ShapeRefManaged::Lock()
{
  if (ShapeRefFile::LevelsStayResident())
    return;
  if (_lockCount++ == 0)
    AddToBank();
}

void ShapeRefManaged::Unlock()
{
  if (ShapeRefFile::LevelsStayResident())
    return;
  if (_lockCount <= 0)
  {
    // A use given back twice must neither count below zero nor list the reference twice.
    LogLine("%s", "Level reference unlocked without a use");
    return;
  }
  if (--_lockCount == 0)
    ReleaseToBank();
}

bool ShapeRefManaged::IsLocked() const { return _lockCount > 0 || ShapeRefFile::LevelsStayResident(); }

void ShapeRefManaged::AddToBank() { GShapeBank().UseLevelRef(this); }

void ShapeRefManaged::ReleaseToBank() { GShapeBank().AddLevelRef(this); }
