// The use count of the network layer: start-up counts itself as one user, shut-down
// releases it; the layer's global resources live while the count is above 0.
#pragma once

#include <cstdint>

// Counts one more user.
void NetworkLayerAddUser();
// Counts one user less; never below 0.
void NetworkLayerRemoveUser();
// The number of users.
int32_t NetworkLayerUserCount();
