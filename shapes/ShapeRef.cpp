#include "shapes/ShapeRef.h"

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
