// The descriptor table: full at 256, closes what it cannot hold and everything it holds.
#include "core/DescriptorSlotTable.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

bool IsOpen(int descriptor) { return fcntl(descriptor, F_GETFD) != -1; }

TEST(DescriptorSlotTable, FullTableClosesAndReportsFailure)
{
  std::vector<int> descriptors;
  {
    DescriptorSlotTable table;
    // Four threads fill the table at once: every descriptor gets a slot of its own.
    std::vector<std::thread> threads;
    std::vector<std::vector<int>> perThread(4);
    for (auto &mine : perThread)
      for (int i = 0; i < DescriptorSlotTable::SlotCount / 4; i++)
        mine.push_back(open("/dev/null", O_RDONLY));
    for (auto &mine : perThread)
      threads.emplace_back(
          [&table, &mine]
          {
            for (int descriptor : mine)
              EXPECT_TRUE(table.Put(descriptor));
          });
    for (auto &thread : threads)
      thread.join();
    for (auto &mine : perThread)
      descriptors.insert(descriptors.end(), mine.begin(), mine.end());

    int extra = open("/dev/null", O_RDONLY);
    EXPECT_FALSE(table.Put(extra)); // the 257th is closed at once
    EXPECT_FALSE(IsOpen(extra));
    EXPECT_FALSE(table.Put(0));
    EXPECT_FALSE(table.Put(-1));
    EXPECT_TRUE(IsOpen(0));
    for (int descriptor : descriptors)
      EXPECT_TRUE(IsOpen(descriptor));
  }
  for (int descriptor : descriptors)
    EXPECT_FALSE(IsOpen(descriptor)) << descriptor;
}

} // namespace
