// Test helper: writes a small world file of the resident form (version 3) through the
// program's own binary transfer object, with given heights and objects.
#pragma once

#include "files/QOStream.h"
#include "files/SerializeBinStream.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct WorldFileObject
{
  int32_t _id;
  int32_t _model;
  float _x, _y, _z;
};

struct WorldFileWriter
{
  int32_t _magic = 0x5752504F; // "OPRW"
  int32_t _version = 3;
  int32_t _landRange = 8;
  int32_t _terrainRange = 8;
  std::vector<float> _heights;              // terrain heights row by row; empty: all 0
  std::vector<std::string> _models;         // model-name table
  std::vector<WorldFileObject> _objects;    // object records
  bool _terminate = true;                   // write the -1 that ends the records
  bool _headerOnly = false;                 // write the header and nothing after it

  std::string Bytes() const
  {
    QOStrStream out;
    SerializeBinStream f(&out);
    f.SaveInt(_magic);
    f.SaveInt(_version);
    f.SaveInt(_landRange);
    f.SaveInt(_landRange);
    f.SaveInt(_terrainRange);
    f.SaveInt(_terrainRange);
    if (_headerOnly || _landRange > 4096 || _terrainRange > 4096)
      return std::string(out.GetData(), out.GetLength()); // a header too big to follow
    uint32_t cells = uint32_t(_landRange * _landRange);
    std::vector<char> zeros(size_t(cells) * 4, 0);
    f.SaveCompressed(zeros.data(), cells * 4); // cell information
    f.SaveCompressed(zeros.data(), cells);     // environment sounds
    f.SaveInt(0);                              // mount positions
    f.SaveCompressed(zeros.data(), cells * 2); // texture indices
    f.SaveCompressed(zeros.data(), cells * 4); // grid no longer used
    std::vector<float> heights = _heights;
    heights.resize(size_t(_terrainRange) * size_t(_terrainRange), 0.0f);
    f.SaveCompressed(heights.data(), uint32_t(heights.size() * 4));
    f.SaveInt(1); // texture table
    f.SaveString("data\\sea.paa");
    uint8_t ignored = 0;
    f.TransferBinary(&ignored, 1);
    f.SaveInt(int32_t(_models.size()));
    for (const std::string &model : _models)
      f.SaveString(model.c_str());
    for (const WorldFileObject &object : _objects)
    {
      f.SaveInt(object._id);
      f.SaveInt(object._model);
      float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, object._x, object._y, object._z};
      for (float value : m)
        f.Transfer(value);
    }
    if (_terminate)
      f.SaveInt(-1);
    return std::string(out.GetData(), out.GetLength());
  }

  // Writes the file name in the working folder.
  void Write(const std::string &name) const
  {
    std::ofstream file(name, std::ios::binary);
    std::string bytes = Bytes();
    file.write(bytes.data(), std::streamsize(bytes.size()));
  }
};
