// The landscape: the terrain grid, its static objects and the queries on them; one global
// object that start-up creates.
// Stand-in: it loads no terrain and answers no query yet.
#pragma once

class Engine;
class World;

class Landscape
{
public:
  // An empty landscape for the engine and the world.
  Landscape(Engine *engine, World *world);
  virtual ~Landscape();
  Landscape(const Landscape &) = delete;
  Landscape &operator=(const Landscape &) = delete;
};

// The one landscape; null before start-up creates it.
extern Landscape *GLandscape;
