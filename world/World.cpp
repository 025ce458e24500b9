#include "world/World.h"

World *GWorld = nullptr;

World::World(Engine *) {}

World::~World() {}

void World::Simulate(float, bool &draw, bool &drawSecondary)
{
  draw = false;
  drawSecondary = false;
}

void World::InitAITypes() {}

void World::InitFromConfig(Landscape *) {}

void World::UnloadSounds() {}

void World::DestroyUserDialog() {}

void World::SaveGame(int) {}

void World::ShowWarningMessage(const char *) {}

void World::ExecuteInMission(const char *) {}
