// The global options record: the view distance and the distances derived from it, and the
// 3D performance figure, which the settings file's load sets.
// Stand-in: holds only the fields the settings file sets; no drawing fields or difficulty
// settings yet.
#pragma once

struct GlobalOptionsRecord
{
  float _viewDistance = 1600.0f;        // metres
  float _viewDistanceSetting = 1600.0f; // metres, the value the view distance returns to
  float _derivedDistanceA = 900.0f;     // metres
  float _derivedDistanceB = 900.0f;     // metres
  float _unusedDistance = 2500.0f;      // kept, nothing reads it
  float _derivedDistanceC = 250.0f;     // metres
  float _rate = 60.0f;                  // and its reciprocal below
  float _rateReciprocal = 1.0f / 60.0f;
  float _performance3D = 1000.0f;       // the "3D_Performance" figure

  // Sets the fields above back to their start values (the settings load does so first).
  void SetStartValues() { *this = GlobalOptionsRecord(); }
};

// The program's record.
GlobalOptionsRecord &GetGlobalOptionsRecord();
