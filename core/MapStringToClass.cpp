#include "core/MapStringToClass.h"

namespace
{

// Primes, each about twice the one before.
const int32_t HashTableSizes[] = {5,      13,      31,      61,      127,     251,      509,      1021,
                                  2039,   4051,    8111,    16223,   32467,   64937,    129887,   259781,
                                  519577, 1039169, 2078339, 4156709, 8313433, 16626941, 33253889, 66507787};

} // namespace

int32_t GetHashTableSize(int32_t n)
{
  for (int32_t size : HashTableSizes)
    if (size >= n)
      return size;
  return HashTableSizes[sizeof(HashTableSizes) / sizeof(HashTableSizes[0]) - 1];
}
