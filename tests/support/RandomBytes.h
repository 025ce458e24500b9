// Test helper: n reproducible random bytes, each first + a value below alphabet.
#pragma once

#include <random>
#include <string>

inline std::string RandomBytes(size_t n, int alphabet, unsigned seed, char first = 0)
{
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char &c : s)
    c = char(first + int(random() % unsigned(alphabet)));
  return s;
}
