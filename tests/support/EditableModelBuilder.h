// Test helper: writes editable model files ("MLOD", "NLOD" or no header) byte by byte:
// levels in the "P3DM", "SP3X" or "SP3D" form with points, normals, faces and tagged
// sections (selections, properties, masses, keyframes, second UV set, colours). Every
// field can be set to a wrong value so that tests and fuzz seeds reach the reader's checks.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace EditableModel
{

struct Point
{
  float x = 0, y = 0, z = 0;
  uint32_t flags = 0;
};

struct Normal
{
  float x = 0, y = 1, z = 0;
};

struct Slot
{
  int32_t point = 0, normal = 0;
  float u = 0, v = 0;
};

struct Face
{
  std::vector<Slot> slots;
  int32_t count = INT32_MIN; // written vertex count; INT32_MIN writes slots.size()
  uint32_t flags = 0;
  std::string texture, material;
};

struct Tag
{
  std::string name;
  std::vector<uint8_t> data;
  bool longForm = false; // first byte 1, then a NUL-terminated name
  int32_t size = -1;     // written data size; -1 writes data.size()
};

inline void PutU32(std::vector<uint8_t> &out, uint32_t value)
{
  for (int i = 0; i < 4; i++)
    out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutI32(std::vector<uint8_t> &out, int32_t value) { PutU32(out, uint32_t(value)); }
inline void PutF32(std::vector<uint8_t> &out, float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  PutU32(out, bits);
}
inline void PutText(std::vector<uint8_t> &out, const std::string &text) { out.insert(out.end(), text.begin(), text.end()); }
// text in a field of size bytes (cut, NUL-padded).
inline void PutField(std::vector<uint8_t> &out, const std::string &text, size_t size)
{
  for (size_t i = 0; i < size; i++)
    out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

struct Level
{
  std::string magic = "P3DM"; // "P3DM", "SP3X" or "SP3D" (anything else for bad levels)
  int32_t headerSize = 28;
  int32_t version = 0x100;
  std::vector<Point> points;
  std::vector<Normal> normals;
  std::vector<Face> faces;
  // Count overrides (-1 writes the real counts).
  int32_t pointCount = -1, normalCount = -1, faceCount = -1;
  bool tagg = true;       // write "TAGG" (false writes "TAGX")
  bool endTags = true;    // write the tags, "#EndOfFile#" and the resolution
  std::vector<Tag> tags;
  float resolution = 1;

  int32_t AddPoint(float x, float y, float z, uint32_t flags = 0)
  {
    points.push_back({x, y, z, flags});
    return int32_t(points.size()) - 1;
  }
  int32_t AddNormal(float x, float y, float z)
  {
    normals.push_back({x, y, z});
    return int32_t(normals.size()) - 1;
  }
  // A face over the points, all slots with normal n and coordinates (0, 0).
  Face &AddFace(std::initializer_list<int32_t> pts, int32_t n = 0, const std::string &texture = "",
                const std::string &material = "")
  {
    Face face;
    for (int32_t p : pts)
      face.slots.push_back({p, n, 0, 0});
    face.texture = texture;
    face.material = material;
    faces.push_back(face);
    return faces.back();
  }
  // A selection: one byte per point (weight byte b: weight 256 - b), one per face.
  void AddSelection(const std::string &name, const std::vector<uint8_t> &pointBytes,
                    const std::vector<uint8_t> &faceBytes)
  {
    Tag tag{name, pointBytes};
    tag.data.insert(tag.data.end(), faceBytes.begin(), faceBytes.end());
    tags.push_back(tag);
  }
  void AddProperty(const std::string &name, const std::string &value)
  {
    Tag tag{"#Property#", {}};
    PutField(tag.data, name, 64);
    PutField(tag.data, value, 64);
    tags.push_back(tag);
  }
  void AddMass(const std::vector<float> &masses)
  {
    Tag tag{"#Mass#", {}};
    for (float m : masses)
      PutF32(tag.data, m);
    tags.push_back(tag);
  }
  void AddAnimation(float time, const std::vector<Point> &positions)
  {
    Tag tag{"#Animation#", {}};
    PutF32(tag.data, time);
    for (const Point &p : positions)
    {
      PutF32(tag.data, p.x);
      PutF32(tag.data, p.y);
      PutF32(tag.data, p.z);
    }
    tags.push_back(tag);
  }
  // A second coordinate set: pairs for every face and every vertex of it in file order.
  void AddUVSet(int32_t index, const std::vector<std::pair<float, float>> &pairs)
  {
    Tag tag{"#UVSet#", {}};
    PutI32(tag.data, index);
    for (auto [u, v] : pairs)
    {
      PutF32(tag.data, u);
      PutF32(tag.data, v);
    }
    tags.push_back(tag);
  }
  void AddMaterialIndex(uint32_t ambient, uint32_t diffuse, uint32_t specular, uint32_t emissive)
  {
    Tag tag{"#MaterialIndex#", {}};
    for (uint32_t c : {ambient, diffuse, specular, emissive})
      PutU32(tag.data, c);
    tags.push_back(tag);
  }

  void Write(std::vector<uint8_t> &out) const
  {
    int32_t np = pointCount >= 0 ? pointCount : int32_t(points.size());
    int32_t nn = normalCount >= 0 ? normalCount : int32_t(normals.size());
    int32_t nf = faceCount >= 0 ? faceCount : int32_t(faces.size());
    bool sp3d = magic == "SP3D";
    bool p3dm = magic == "P3DM";
    PutField(out, magic, 4);
    if (sp3d)
    {
      PutI32(out, np);
      PutI32(out, nn);
      PutI32(out, nf);
    }
    else
    {
      PutI32(out, headerSize);
      PutI32(out, version);
      PutI32(out, np);
      PutI32(out, nn);
      PutI32(out, nf);
      PutI32(out, 0);
      for (int32_t i = 28; i < headerSize; i++)
        out.push_back(0);
    }
    for (const Point &p : points)
    {
      PutF32(out, p.x);
      PutF32(out, p.y);
      PutF32(out, p.z);
      if (!sp3d)
        PutU32(out, p.flags);
    }
    for (const Normal &n : normals)
    {
      PutF32(out, n.x);
      PutF32(out, n.y);
      PutF32(out, n.z);
    }
    for (const Face &f : faces)
    {
      if (!p3dm)
        PutField(out, f.texture, 32);
      PutI32(out, f.count != INT32_MIN ? f.count : int32_t(f.slots.size()));
      for (size_t s = 0; s < 4; s++)
      {
        Slot slot = s < f.slots.size() ? f.slots[s] : Slot{};
        PutI32(out, slot.point);
        PutI32(out, slot.normal);
        PutF32(out, slot.u);
        PutF32(out, slot.v);
      }
      if (!sp3d)
        PutU32(out, f.flags);
      if (p3dm)
      {
        PutText(out, f.texture);
        out.push_back(0);
        PutText(out, f.material);
        out.push_back(0);
      }
    }
    PutText(out, tagg ? "TAGG" : "TAGX");
    if (!endTags)
      return;
    auto putTag = [&out](const Tag &tag) {
      if (tag.longForm)
      {
        out.push_back(1);
        PutText(out, tag.name);
        out.push_back(0);
      }
      else
        PutField(out, tag.name, 64);
      PutI32(out, tag.size >= 0 ? tag.size : int32_t(tag.data.size()));
      out.insert(out.end(), tag.data.begin(), tag.data.end());
    };
    for (const Tag &tag : tags)
      putTag(tag);
    putTag(Tag{"#EndOfFile#", {}});
    PutF32(out, resolution);
  }
};

// The file: header form "MLOD" (version, count), "NLOD" (count) or "" (no header).
struct File
{
  std::string magic = "MLOD";
  int32_t version = 257;
  int32_t levelCount = -1; // -1 writes levels.size()
  std::vector<Level> levels;

  std::vector<uint8_t> Bytes() const
  {
    std::vector<uint8_t> out;
    int32_t n = levelCount >= 0 ? levelCount : int32_t(levels.size());
    if (magic == "MLOD")
    {
      PutText(out, magic);
      PutI32(out, version);
      PutI32(out, n);
    }
    else if (magic == "NLOD")
    {
      PutText(out, magic);
      PutI32(out, n);
    }
    else
      PutText(out, magic);
    for (const Level &level : levels)
      level.Write(out);
    return out;
  }
};

// A unit cube of 8 points and 6 quads (normals outwards), texture-less, at resolution.
inline Level Cube(float resolution = 1, float offsetX = 0)
{
  Level level;
  level.resolution = resolution;
  for (int i = 0; i < 8; i++)
    level.AddPoint(offsetX + float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
  level.AddNormal(-1, 0, 0);
  level.AddNormal(1, 0, 0);
  level.AddNormal(0, -1, 0);
  level.AddNormal(0, 1, 0);
  level.AddNormal(0, 0, -1);
  level.AddNormal(0, 0, 1);
  level.AddFace({0, 4, 6, 2}, 0);
  level.AddFace({1, 3, 7, 5}, 1);
  level.AddFace({0, 1, 5, 4}, 2);
  level.AddFace({2, 6, 7, 3}, 3);
  level.AddFace({0, 2, 3, 1}, 4);
  level.AddFace({4, 5, 7, 6}, 5);
  return level;
}

} // namespace EditableModel
