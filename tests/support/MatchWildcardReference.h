// Test helper: the recursive definition of wildcard matching, which the iterative matcher
// must agree with. Exponential in the number of '*': small inputs only.
#pragma once

#include "core/StringFunctions.h"

#include <cstring>

inline bool MatchWildcardReference(const char *t, const char *p)
{
  if (!*t)
    return !*p || (*p == '*' && MatchWildcardReference(t, p + 1));
  if (!*p)
    return false;
  if (*p == '?' || FoldAscii(*p) == FoldAscii(*t))
    return MatchWildcardReference(t + 1, p + 1);
  if (*p == '*')
  {
    for (size_t i = 0; i <= std::strlen(t); i++)
      if (MatchWildcardReference(t + i, p + 1))
        return true;
  }
  return false;
}
