// PathPlanner, a planner of AI paths across the terrain; the world holds two.
// Stand-in: plans nothing yet; it is only made and destroyed.
#pragma once

class PathPlanner
{
public:
  PathPlanner() = default;
  PathPlanner(const PathPlanner &) = delete;
  PathPlanner &operator=(const PathPlanner &) = delete;

  // Destroys the planner.
  virtual void Destroy() { delete this; }

protected:
  virtual ~PathPlanner() = default;
};
