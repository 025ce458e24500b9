#include "shapes/Scene.h"

#include "app/engine/Engine.h"
#include "shapes/LODShape.h"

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

void Scene::ReleaseVertexTable()
{
  if (_vertexTable && _engine)
    _engine->ReleaseVertexTable(_vertexTable);
  _vertexTable = nullptr;
  _vertexTableReleases++;
}

int32_t Scene::LevelFromDistance2(const LODShape *shape, float distance2, float scale) const
{
  (void)distance2, (void)scale;
  if (!shape || shape->NLevels() <= 0)
    return LODShape::NoLevel;
  return 0;
}
