// RoadNet, the road network of the landscape: per road cell the road objects and whether
// roads are enabled there. The landscape owns one and makes a new, empty one whenever its
// grid is set up again.
// Stand-in: holds no roads yet; it is not read from or written to world files.
#pragma once

class RoadNet
{
public:
  // Road cells per side.
  static constexpr int RoadCells = 256;
};
