// The progress slot: blocks are counted without a display, and once a display fills the
// slot every start, advance, refresh and close of the current block reaches it.
#include "core/Progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A display that writes down what reaches it.
class CountingProgressDisplay : public IProgressDisplay
{
public:
  void OnStart(Progress &block) override
  {
    _calls.push_back("start " + std::string(block.GetTitle().Text()));
  }
  void OnAdvance(Progress &block) override
  {
    _calls.push_back("advance " + std::to_string(int(block.GetDoneWork())) + "/" +
                     std::to_string(int(block.GetExpectedWork())));
  }
  void OnRefresh(Progress &block) override
  {
    _calls.push_back("refresh " + std::string(block.GetTitle().Text()));
  }
  void OnFinish(Progress &block) override
  {
    _calls.push_back("finish " + std::string(block.GetTitle().Text()));
  }
  std::vector<std::string> _calls;
};

struct ProgressSlotTest : public ::testing::Test
{
  void SetUp() override { _previous = SetProgressDisplay(nullptr); }
  void TearDown() override
  {
    ReleaseProgressRoot();
    SetProgressDisplay(_previous);
  }
  IProgressDisplay *_previous = nullptr;
};

} // namespace

TEST_F(ProgressSlotTest, WithoutADisplayBlocksAreOnlyCounted)
{
  RefreshCurrentProgress(); // no block: nothing
  AdvanceProgress(1);
  Ref<Progress> block = StartProgress(RefString("Loading"), "RscDisplayLoading", 10);
  EXPECT_EQ(GetCurrentProgress(), block.GetRef());
  EXPECT_TRUE(IsProgressShown());
  AdvanceProgress(4);
  AddProgressExpected(5);
  Progress::Refresh();
  EXPECT_EQ(block->GetDoneWork(), 4.0f);
  EXPECT_EQ(block->GetExpectedWork(), 15.0f);
  FinishProgress(block.GetRef());
  EXPECT_FALSE(IsProgressCurrent());
  // A block without title or display is current but not shown.
  Ref<Progress> quiet = StartProgress(RefString(), "");
  EXPECT_TRUE(IsProgressCurrent());
  EXPECT_FALSE(IsProgressShown());
  FinishProgress(quiet.GetRef());
}

TEST_F(ProgressSlotTest, AFilledSlotPassesEveryStepOfTheCurrentBlock)
{
  CountingProgressDisplay display;
  SetProgressDisplay(&display);
  Ref<Progress> first = StartProgress(RefString("first"), "RscDisplayStart", 10);
  AdvanceProgress(3);
  AddProgressExpected(2);
  RefreshCurrentProgress();
  // A second block becomes current; ending the first later only tells the display.
  Ref<Progress> second = StartProgress(RefString("second"), "");
  Progress::Refresh();
  FinishProgress(first.GetRef());
  EXPECT_EQ(GetCurrentProgress(), second.GetRef());
  FinishProgress(second.GetRef());
  RefreshCurrentProgress(); // nothing is current: nothing reaches the display
  AdvanceProgress(1);
  const std::vector<std::string> expected = {"start first",   "advance 3/10", "advance 3/12",
                                             "refresh first", "start second", "refresh second",
                                             "finish first",  "finish second"};
  EXPECT_EQ(display._calls, expected);
  // Shut-down releases the block still current.
  StartProgress(RefString("last"), "");
  ReleaseProgressRoot();
  EXPECT_EQ(display._calls.back(), "finish last");
  EXPECT_FALSE(IsProgressCurrent());
}
