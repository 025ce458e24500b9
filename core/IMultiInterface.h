// The root interface of the thread library's classes: an interface query.
#pragma once

#include <cstdint>

namespace VantuLibs
{

// Answers another interface of the object by its identifier; no class offers one.
class IMultiInterface
{
public:
  virtual ~IMultiInterface() = default;
  // The interface with the given identifier, or null.
  virtual void *GetInterface(uint32_t) { return nullptr; }
};

} // namespace VantuLibs
