// Animated, the face an entity shows the animation sources of its type: sources and the
// member-function bindings reach the entity through it.
// Stand-in: no operations yet; the sources that read and initialise user values add them.
#pragma once

class Animated
{
public:
  virtual ~Animated() = default;
};
