#include "app/AddonRegistry.h"

#include <climits>

int32_t ParseVersionNumber(const char *text)
{
  if (!text)
    return 0;
  int64_t major = 0;
  const char *p = text;
  for (; *p >= '0' && *p <= '9'; p++)
  {
    major = major * 10 + (*p - '0');
    if (major > INT_MAX / 1000)
      major = INT_MAX / 1000 + 1; // saturates below
  }
  int64_t value = major * 1000;
  if (*p == '.')
  {
    p++;
    int32_t weight = 100;
    for (; weight > 0 && *p >= '0' && *p <= '9'; p++, weight /= 10)
      value += (*p - '0') * weight;
  }
  return value > INT_MAX ? INT_MAX : int32_t(value);
}

void CollectAddonReportItems(AutoArray<RefString> &) {}
