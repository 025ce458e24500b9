#include "app/engine/EngineSceneProperties.h"

float GInGameUIScale = 0.0f;

namespace
{

const Vector3P ZeroPosition(0, 0, 0);

Matrix4P MakeIdentity()
{
  Matrix4P m;
  m.SetIdentity();
  return m;
}

} // namespace

void EngineSceneProperties::GetWaterAnimation(SceneWaterAnimation *, SceneWaterAnimation *, SceneWaterAnimation *,
                                              SceneWaterAnimation *)
{
}

void EngineSceneProperties::GetWaveParams(float &a, float &b, float &c)
{
  a = 0.02f;
  b = 0.02f;
  c = 0.5f;
}

const Vector3P &EngineSceneProperties::GetCameraPosition() { return ZeroPosition; }

const Matrix4P &EngineSceneProperties::GetCameraTransform()
{
  static const Matrix4P identity = MakeIdentity();
  return identity;
}

int32_t EngineSceneProperties::GetSeaParams(SceneSeaParams &params)
{
  params = SceneSeaParams();
  return 0;
}

int32_t EngineSceneProperties::GetFogParams(SceneFogParams &params)
{
  params = SceneFogParams();
  return 0;
}

float EngineSceneProperties::GetSeaLevel() { return 0.0f; }

void EngineSceneProperties::GetSkyColors(Color &a, Color &b)
{
  a = HWhite;
  b = HWhite;
}

float EngineSceneProperties::GetOvercast() { return 1.0f; }

EngineSceneProperties *GetDefaultSceneProperties()
{
  static EngineSceneProperties properties;
  return &properties;
}
