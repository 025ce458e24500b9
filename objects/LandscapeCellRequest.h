// LandscapeCellRequest, a rectangle of landscape cells that one holder (an entity) keeps
// loaded: a new rectangle lets go of the cells it no longer covers and asks for the cells it
// newly covers, and the holder asks whether all of them are loaded.
// Stand-in: the cells are asked for through the landscape's synchronous keep-loaded lock;
// the asynchronous request of the streaming world replaces it.
#pragma once

#include <cstdint>

class Landscape;

// Whether the object list of cell (x, z) is usable now: resident worlds, cells without
// records and loaded (locked or cached) lists are; false outside the grid.
bool IsLandCellLoaded(const Landscape &land, int32_t x, int32_t z);

class LandscapeCellRequest
{
public:
  LandscapeCellRequest() = default;
  // Lets go of every cell held.
  ~LandscapeCellRequest() { Clear(); }
  LandscapeCellRequest(const LandscapeCellRequest &) = delete;
  LandscapeCellRequest &operator=(const LandscapeCellRequest &) = delete;

  // Holds the cells [xMin, xMax) x [zMin, zMax) of the landscape played on (exclusive upper
  // bounds, clamped into the grid): cells of the old rectangle outside the new one are let
  // go, cells newly covered are kept loaded; nothing happens when the rectangle is unchanged.
  // Without a landscape the rectangle is empty.
  void Set(int32_t xMin, int32_t xMax, int32_t zMin, int32_t zMax);
  // Lets go of every cell (the empty rectangle).
  void Clear();
  // Whether every cell of the rectangle is loaded (true for the empty rectangle).
  bool IsComplete() const;
  // Whether the rectangle holds no cell.
  bool IsEmpty() const { return _xMin >= _xMax || _zMin >= _zMax; }
  // The rectangle held, exclusive upper bounds.
  int32_t XMin() const { return _xMin; }
  int32_t XMax() const { return _xMax; }
  int32_t ZMin() const { return _zMin; }
  int32_t ZMax() const { return _zMax; }

private:
  // Whether cell (x, z) lies in the rectangle held.
  bool Covers(int32_t x, int32_t z) const { return x >= _xMin && x < _xMax && z >= _zMin && z < _zMax; }
  // The landscape the cells were kept in, when it is still the one played on; else null
  // (a landscape that went took its locks with it).
  Landscape *HeldLandscape() const;

  Landscape *_landscape = nullptr; // the landscape the cells were kept in; not owned
  int32_t _xMin = 0, _xMax = 0;    // cell columns held, [min, max)
  int32_t _zMin = 0, _zMax = 0;    // cell rows held, [min, max)
};
