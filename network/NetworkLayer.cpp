#include "network/NetworkLayer.h"

#include <atomic>

namespace
{
std::atomic<int32_t> Users{0};
}

void NetworkLayerAddUser() { Users.fetch_add(1); }

void NetworkLayerRemoveUser()
{
  int32_t users = Users.load();
  while (users > 0 && !Users.compare_exchange_weak(users, users - 1))
  {
  }
}

int32_t NetworkLayerUserCount() { return Users.load(); }
