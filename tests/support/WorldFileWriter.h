// Test helper: writes a small world file "OPRW" of any version the reader accepts (3 and
// 15 to 24, and others to be refused) through the world file writer's own encoders of the
// header and records, the binary transfer object and the quad-tree stream form, with given
// grids, textures, models, objects and blocks, well formed or not (a landscape saves
// itself with Landscape::SaveWorld).
#pragma once

#include "files/QOStream.h"
#include "files/SerializeBinStream.h"
#include "landscape/worldfile/QuadTree.h"
#include "landscape/worldfile/WorldFile.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// An object record of version 3.
struct WorldFileObject
{
  int32_t _id;
  int32_t _model;
  float _x, _y, _z;
};

// An entity record of versions 15 and later.
struct WorldFileEntity
{
  std::string _className;
  std::string _model;
  float _x, _y, _z;
  int32_t _id;
};

struct WorldFileWriter
{
  int32_t _magic = 0x5752504F; // "OPRW"
  int32_t _version = 3;
  int32_t _landRange = 8;
  int32_t _terrainRange = 8;
  float _landGrid = 50;               // written from version 15 on
  std::vector<float> _heights;        // terrain heights row by row; empty: all 0
  std::vector<int32_t> _cellWords;    // cell information per cell (version 3: the old packing)
  std::vector<uint8_t> _envTypes;     // per cell
  std::vector<int16_t> _textureIndex; // per cell
  std::vector<float> _mounts;         // x, y, z of each mount
  std::vector<uint8_t> _coverage;     // per vertex (versions 18 on)
  std::vector<uint8_t> _clutterTypes; // per vertex (versions 22 on)
  std::vector<std::string> _textures = {"data\\sea.paa"}; // texture table
  std::vector<std::string> _models;                       // model-name table
  std::vector<WorldFileObject> _objects;                  // object records (version 3)
  std::vector<WorldFileEntity> _entities;                 // entity records (versions 15 on)
  std::vector<int32_t> _objectOffsets;    // per cell, relative to the objects block; empty: all -1
  std::vector<int32_t> _mapObjectOffsets; // per cell, relative to the map-objects block
  std::string _objectsBlock;              // bytes of the objects block
  std::string _mapObjectsBlock;           // bytes of the map-objects block
  int32_t _objectsSize = -2;              // written block sizes; -2: the blocks' lengths
  int32_t _mapObjectsSize = -2;
  std::string _roads; // the road network's bytes; empty: no roads block
  int32_t _highestId = -1;
  bool _terminate = true;   // version 3: write the -1 that ends the records
  bool _headerOnly = false; // write the header and nothing after it

  bool Has(int32_t first, int32_t last) const { return _version >= first && _version <= last; }

  template <class T>
  static void Tree(SerializeBinStream &f, int32_t range, const std::vector<T> &values, T fill)
  {
    QuadTree<T> tree;
    tree.Dim(range, range);
    tree.Fill(fill);
    for (size_t i = 0; i < values.size() && i < size_t(range) * size_t(range); i++)
      tree.Set(int32_t(i % size_t(range)), int32_t(i / size_t(range)), values[i]);
    tree.SerializeRoot(f);
  }
  template <class T> static std::vector<T> Sized(std::vector<T> values, size_t n)
  {
    values.resize(n, T{});
    return values;
  }

  std::string Bytes() const
  {
    QOStrStream out;
    SerializeBinStream f(&out);
    // Another format's magic replaces the writer's in the bytes made.
    auto done = [&]()
    {
      std::string bytes(out.GetData(), out.GetLength());
      for (int32_t i = 0; i < 4 && bytes.size() >= 4; i++)
        bytes[size_t(i)] = char((uint32_t(_magic) >> (8 * i)) & 0xff);
      return bytes;
    };
    bool streaming = _version != 3;
    WorldFileSaveHeader(f, _version, _landRange, _terrainRange, _landGrid);
    if (_headerOnly || _landRange > 4096 || _terrainRange > 4096 || _landRange <= 0 || _terrainRange <= 0)
      return done(); // a header too big to follow
    f.SetUseLZO(_version >= 23);
    size_t cells = size_t(_landRange) * size_t(_landRange);
    size_t vertices = size_t(_terrainRange) * size_t(_terrainRange);
    std::vector<int32_t> words = Sized(_cellWords, cells);
    std::vector<uint8_t> env = Sized(_envTypes, cells);
    std::vector<int16_t> textures = Sized(_textureIndex, cells);
    if (streaming)
    {
      std::vector<uint16_t> info(words.begin(), words.end());
      Tree<uint16_t>(f, _landRange, info, 0);
      Tree<uint8_t>(f, _landRange, env, 0);
    }
    else
    {
      f.SaveCompressed(words.data(), uint32_t(cells * 4));
      f.SaveCompressed(env.data(), uint32_t(cells));
    }
    std::vector<Vector3P> mounts;
    for (size_t i = 0; i + 2 < _mounts.size(); i += 3)
      mounts.push_back(Vector3P(_mounts[i], _mounts[i + 1], _mounts[i + 2]));
    WorldFileSaveMounts(f, mounts.data(), int32_t(mounts.size()));
    if (streaming)
      Tree<uint16_t>(f, _landRange, std::vector<uint16_t>(textures.begin(), textures.end()), 0);
    else
      f.SaveCompressed(textures.data(), uint32_t(cells * 2));
    std::vector<char> zeros(cells * 4, 0);
    if (!streaming)
      f.SaveCompressed(zeros.data(), uint32_t(cells * 4));
    else if (Has(15, 20))
      f.SaveCompressed(zeros.data(), uint32_t(cells * 2));
    if (Has(18, 24))
      f.SaveCompressed(Sized(_coverage, vertices).data(), uint32_t(vertices));
    if (Has(22, 24))
      f.SaveCompressed(Sized(_clutterTypes, vertices).data(), uint32_t(vertices));
    std::vector<float> heights = Sized(_heights, vertices);
    f.SaveCompressed(heights.data(), uint32_t(vertices * 4));
    f.SaveInt(int32_t(_textures.size()));
    for (const std::string &name : _textures)
      WorldFileSaveTextureName(f, name.c_str(), streaming ? 0 : 1);
    f.SaveInt(int32_t(_models.size()));
    for (const std::string &model : _models)
      f.SaveString(model.c_str());
    if (!streaming)
    {
      for (const WorldFileObject &object : _objects)
      {
        const float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, object._x, object._y, object._z};
        WorldFileSaveObjectRecord(f, object._id, object._model, m, false, 0);
      }
      if (_terminate)
        f.SaveInt(-1);
      return done();
    }
    f.SaveInt(int32_t(_entities.size()));
    for (const WorldFileEntity &entity : _entities)
      WorldFileSaveEntityRecord(f, entity._className.c_str(), entity._model.c_str(),
                                Vector3P(entity._x, entity._y, entity._z), entity._id);
    std::vector<int32_t> none(cells, -1);
    Tree<int32_t>(f, _landRange, _objectOffsets.empty() ? none : _objectOffsets, -1);
    f.SaveInt(_objectsSize == -2 ? int32_t(_objectsBlock.size()) : _objectsSize);
    Tree<int32_t>(f, _landRange, _mapObjectOffsets.empty() ? none : _mapObjectOffsets, -1);
    f.SaveInt(_mapObjectsSize == -2 ? int32_t(_mapObjectsBlock.size()) : _mapObjectsSize);
    f.SaveCompressed(zeros.data(), uint32_t(cells)); // cell flags
    std::vector<char> vertexZeros(vertices, 0);
    f.SaveCompressed(vertexZeros.data(), uint32_t(vertices)); // the skipped grid
    f.SaveInt(_highestId);
    QOStrStream roads;
    if (!_roads.empty())
    {
      SerializeBinStream r(&roads);
      r.SaveInt(int32_t(_roads.size()));
      r.TransferBinary(const_cast<char *>(_roads.data()), uint32_t(_roads.size()));
    }
    f.SaveInt(int32_t(roads.GetLength()));
    if (roads.GetLength() > 0)
      f.TransferBinary(const_cast<char *>(roads.GetData()), uint32_t(roads.GetLength()));
    f.TransferBinary(const_cast<char *>(_objectsBlock.data()), uint32_t(_objectsBlock.size()));
    f.TransferBinary(const_cast<char *>(_mapObjectsBlock.data()), uint32_t(_mapObjectsBlock.size()));
    return done();
  }

  // Writes the file name in the working folder.
  void Write(const std::string &name) const
  {
    std::ofstream file(name, std::ios::binary);
    std::string bytes = Bytes();
    file.write(bytes.data(), std::streamsize(bytes.size()));
  }
};
