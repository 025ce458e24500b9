// Generated data of three kinds for the compression benchmarks: model-like records
// (vertex positions, normals and texture coordinates, mostly repeated structure with
// noisy low bits), config-like text, and incompressible bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace BenchData
{

inline std::string ModelLike(size_t size)
{
  std::string data;
  data.reserve(size + 64);
  uint32_t x = 99;
  auto next = [&x] { return x = x * 1664525u + 1013904223u; };
  float px = 0, py = 0;
  while (data.size() < size)
  {
    // A vertex: a position on a rough path (noisy low bits), a normal from a few
    // directions, noisy texture coordinates, and a material index.
    px += float(int(next() >> 16) - 32768) * 0.00001f;
    py += float(int(next() >> 20) - 2048) * 0.0001f;
    float position[3] = {px, py, float(next() >> 8) * 1e-6f};
    float normal[3] = {float(next() >> 24) / 256.0f, 1.0f, float((next() >> 30) % 3) * 0.5f};
    float uv[2] = {float(next() >> 12) / 1048576.0f, float(next() >> 20) / 4096.0f};
    uint32_t material = (next() >> 29) % 3;
    data.append(reinterpret_cast<const char *>(position), sizeof position);
    data.append(reinterpret_cast<const char *>(normal), sizeof normal);
    data.append(reinterpret_cast<const char *>(uv), sizeof uv);
    data.append(reinterpret_cast<const char *>(&material), sizeof material);
  }
  data.resize(size);
  return data;
}

inline std::string TextLike(size_t size)
{
  std::string t;
  t.reserve(size + 128);
  uint32_t x = 7;
  while (t.size() < size)
  {
    x = x * 1103515245u + 12345u;
    t += "class Item" + std::to_string(x % 5000) + " : Base { model = \"\\data\\m" + std::to_string(x % 97) +
         ".p3d\"; armor = " + std::to_string((x >> 8) % 1000) + "; };\n";
  }
  t.resize(size);
  return t;
}

inline std::string Incompressible(size_t size)
{
  std::string data(size, '\0');
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i < size; i++)
  {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    data[i] = char(x >> 24);
  }
  return data;
}

} // namespace BenchData
