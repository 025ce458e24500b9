#include "network/NetworkMessageFormat.h"

void ReleaseMessageFormats() {}
