#include "shapes/Scene.h"

Scene *GScene = nullptr;

void Scene::Init(Engine *engine, Landscape *landscape, const char *skyTexture, const char *skyTextureR)
{
  _engine = engine;
  _landscape = landscape;
  _skyTexture = skyTexture ? skyTexture : "";
  _skyTextureR = skyTextureR ? skyTextureR : "";
}

void Scene::Prepare(float factor, Landscape *landscape)
{
  _lightFactor = factor;
  _landscape = landscape;
}

void Scene::SetCamera(const Vector3P &position, const Vector3P &direction, const Vector3P &up)
{
  Matrix4P frame;
  frame.SetDirectionAndUp(direction, up);
  frame.SetPosition(position);
  _camera = frame;
}
