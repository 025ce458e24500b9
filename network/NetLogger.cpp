#include "network/NetLogger.h"

std::atomic<bool> NetLogEnabled{false};

void NetLogLine(const char *, ...) {}
