// OutsideTerrainGenerator: the terrain beyond the map's edge. It keeps a copy of the map's
// heights with the slopes along its four edges, sorts a vertex beyond the map into one of
// eight regions, and gives a generated height for any vertex, a gentle relief that
// depends on the vertex alone.
#pragma once

#include "core/AutoArray.h"

#include <cstdint>

class OutsideTerrainGenerator
{
public:
  // Vertices beyond an edge that still belong to its region.
  static constexpr int32_t RegionDepth = 128;
  // The steepest edge slope kept, in metres per vertex.
  static constexpr float MaxEdgeSlope = 2.0f;

  // Copies width x height heights (rows of rowWidth floats) and computes the edge slopes;
  // grid is the vertex spacing in metres. Nothing is kept for an empty array.
  void Init(const float *heights, int32_t rowWidth, int32_t width, int32_t height, float grid);

  // Whether a copy of the heights is kept, and its size.
  bool HasHeights() const { return _heights.Size() > 0; }
  int32_t GetWidth() const { return _width; }
  int32_t GetHeight() const { return _height; }
  // The stored height of vertex (x, z) inside the copy.
  float StoredHeight(int32_t x, int32_t z) const { return _heights[x + z * _width]; }
  // The edge slopes: the W of the edge z = 0, the W of z = H - 1, the H of x = 0, the H
  // of x = W - 1 (metres per vertex, outwards).
  float EdgeSlope(int32_t i) const { return _slopes[i]; }
  // The generated height of any vertex in metres.
  float GeneratedHeight(int32_t x, int32_t z) const;
  // The region of a vertex: 1 beyond z = 0, 2 beyond x = 0, 3 beyond z = H - 1, 4 beyond
  // x = W - 1, the corners 5 (x < 0, z < 0), 6 (x >= W, z < 0), 7 (x < 0, z >= H), 8
  // (x >= W, z >= H); 0 inside or more than RegionDepth vertices out.
  int32_t Region(int32_t x, int32_t z) const;
  // The lowest (less 2 m) and the highest generated or stored height over the vertices of
  // the rectangle (x0, z0) .. (x1, z1), ends included.
  void HeightRange(int32_t x0, int32_t z0, int32_t x1, int32_t z1, float &lowest, float &highest) const;

  // Fills dest (rows of width) with the heights of the vertices (x + i step, z + j step),
  // i < width, j < height: stored inside the copy, generated beyond it.
  void FillBlock(float *dest, int32_t x, int32_t z, int32_t width, int32_t height, int32_t step) const;

private:
  // The stored height inside the copy, else the generated one.
  float HeightAt(int32_t x, int32_t z) const;

  AutoArray<float> _heights; // copy of the map's heights, row by row
  AutoArray<float> _slopes;  // 2W + 2H edge slopes
  int32_t _width = 0;
  int32_t _height = 0;
  float _grid = 1; // vertex spacing in metres
  float _base = 0; // the mean edge height the relief rises and falls around
};
