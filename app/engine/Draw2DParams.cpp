#include "app/engine/Draw2DParams.h"

const Rect2DFloat Rect2DClipNothing{-1000000, -1000000, 2000000, 2000000};
const Rect2DFloat Rect2DClipScreen{0, 0, 1000000, 1000000};
const Rect2DFloat Rect2DClipNothingSmall{-1000, -1000, 2000, 2000};

void Sprite2DParams::Init()
{
  _flags = Draw2DDefaultFlags;
  _uLeft = 0;
  _vTop = 0;
  _uRight = 1;
  _vBottom = 1;
}

void Sprite2DParamsCorners::Init()
{
  _flags = Draw2DDefaultFlags;
  const float u[4] = {0, 1, 0, 1};
  const float v[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; i++)
  {
    _u[i] = u[i];
    _v[i] = v[i];
  }
}
