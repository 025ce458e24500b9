// The compass and the watch that the map shows: two small interface objects the world
// creates when it takes its configuration and keeps for its life.
// Stand-in: neither draws nor reads a model yet.
#pragma once

#include "core/RefCount.h"

class Compass : public RefCount
{
public:
  Compass() = default;
};

class Watch : public RefCount
{
public:
  Watch() = default;
};
