// Named counters: report lines, orders, cuts and divisors of StatisticsByName (written into a
// memory output stream), the key order of StatisticsById against a map, and the window
// resets of StatisticsWindow.
#include "core/Statistics.h"

#include "files/QOStream.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

// One report line as the report formats it.
std::string Line(const std::string &name, int value)
{
  char text[200];
  std::snprintf(text, sizeof text, "%32s: %6d\r\n", name.c_str(), value);
  return text;
}

std::string Lines(const std::vector<std::pair<std::string, int>> &lines)
{
  std::string text;
  for (const auto &[name, value] : lines)
    text += Line(name, value);
  return text;
}

std::string Report(StatisticsByName &stats, int32_t minimum, bool byName)
{
  QOStrStream out;
  stats.Report(out, minimum, byName);
  return std::string(out.GetData(), out.GetLength());
}

// (key, value) of every entry ForEach visits, in its order.
std::vector<std::pair<std::string, int>> Visit(StatisticsByName &stats, int32_t minimum, bool byName)
{
  std::vector<std::pair<std::string, int>> seen;
  stats.ForEach([](void *context, const char *key, int32_t length, int32_t value)
                { static_cast<decltype(seen) *>(context)->emplace_back(std::string(key, size_t(length)), value); },
                &seen, minimum, byName);
  return seen;
}

// a 5 + 2, b 3, c 9: the counters of the report cases.
void FillAbc(StatisticsByName &stats)
{
  stats.Add("a", 5);
  stats.Add("b", 3);
  stats.Add("a", 2);
  stats.Add("c", 9);
}

struct ReportCase
{
  const char *what;
  int32_t samples; // added to the divisor before the report
  int32_t minimum;
  bool byName;
  std::vector<std::pair<std::string, int>> lines;
};

TEST(StatisticsByName, ReportOrdersDividesAndFilters)
{
  const ReportCase cases[] = {
      {"by value", 1, 0, false, {{"c", 9}, {"a", 7}, {"b", 3}}},
      {"by name", 1, 0, true, {{"a", 7}, {"b", 3}, {"c", 9}}},
      {"minimum leaves b out", 1, 4, false, {{"c", 9}, {"a", 7}}},
      {"minimum is inclusive", 1, 7, true, {{"a", 7}, {"c", 9}}},
      {"divisor 0 reads as 1", 0, 0, false, {{"c", 9}, {"a", 7}, {"b", 3}}},
      {"negative divisor reads as 1", -4, 0, false, {{"c", 9}, {"a", 7}, {"b", 3}}},
      {"integer averages", 2, 0, false, {{"c", 4}, {"a", 3}, {"b", 1}}},
      {"minimum applies to the average", 2, 2, true, {{"a", 3}, {"c", 4}}},
  };
  for (const ReportCase &c : cases)
  {
    SCOPED_TRACE(c.what);
    StatisticsByName stats;
    FillAbc(stats);
    stats.AddSamples(c.samples);
    EXPECT_EQ(Report(stats, c.minimum, c.byName), Lines(c.lines));
    EXPECT_EQ(Visit(stats, c.minimum, c.byName), c.lines);
  }
}

TEST(StatisticsByName, ReportLineIsNameRightAlignedAndValueInSixColumns)
{
  StatisticsByName stats;
  stats.Add("net", -42);
  stats.Add("messages", 1234567);
  EXPECT_EQ(Report(stats, INT32_MIN, false), std::string(24, ' ') + "messages: 1234567\r\n" +
                                                   std::string(29, ' ') + "net:    -42\r\n");
}

TEST(StatisticsByName, EqualCountersReportByName)
{
  StatisticsByName stats;
  for (const char *name : {"m", "z", "b", "q", "a"})
    stats.Add(name, 4);
  stats.Add("top", 5);
  EXPECT_EQ(Report(stats, 0, false), Lines({{"top", 5}, {"a", 4}, {"b", 4}, {"m", 4}, {"q", 4}, {"z", 4}}));
}

TEST(StatisticsByName, ReportKeepsTheDivisorAtOneAndAppendsToTheStream)
{
  StatisticsByName stats;
  QOStrStream out;
  stats.Report(out, INT32_MIN, true);
  EXPECT_EQ(out.GetLength(), 0u) << "no entries, nothing written";

  stats.Add("a", 8);
  out.Write("head\n", 5);
  stats.Report(out, 0, true);
  EXPECT_EQ(std::string(out.GetData(), out.GetLength()), "head\n" + Line("a", 8));

  // The report set the divisor 0 to 1, so one more sample makes it 2.
  stats.AddSamples(1);
  EXPECT_EQ(Report(stats, 0, true), Line("a", 4));

  // Clear forgets the entries and the divisor.
  stats.Clear();
  EXPECT_EQ(Report(stats, INT32_MIN, true), "");
  stats.Add("a", 8);
  stats.AddSamples(1);
  EXPECT_EQ(Report(stats, 0, true), Line("a", 8));
}

TEST(StatisticsByName, LongNamesCountUnderTheirFirst111Bytes)
{
  const std::string base(111, 'n');
  StatisticsByName stats;
  stats.Add(base.c_str(), 1);
  stats.Add((base + "x").c_str(), 2);
  stats.Add((base + std::string(500, 'y')).c_str(), 4);
  stats.Add(base.substr(0, 110).c_str(), 8); // one byte shorter: a name of its own
  EXPECT_EQ(Visit(stats, INT32_MIN, true), (std::vector<std::pair<std::string, int>>{{base.substr(0, 110), 8}, {base, 7}}));
  EXPECT_EQ(Report(stats, INT32_MIN, true), Line(base.substr(0, 110), 8) + Line(base, 7));
}

TEST(StatisticsByName, ByteKeysCountByLengthAndBytesApartFromNames)
{
  const std::string longKey(300, '\x7f');
  StatisticsByName stats;
  stats.AddData("ab", 2, 1);
  stats.AddData("ab\0", 3, 2); // a trailing zero byte is part of the key
  stats.AddData("ab", 2, 4);
  stats.AddData(longKey.data(), int32_t(longKey.size()), 8);
  stats.AddData(longKey.data(), 112, 16); // the same key once cut
  stats.AddData(nullptr, 0, 32);           // the empty key ...
  stats.Add("", 64);                       // ... and the empty name stay apart
  stats.Add("ab", 128);                    // and so do a name and a key of the same bytes

  std::multiset<std::pair<std::string, int>> seen;
  for (const auto &entry : Visit(stats, INT32_MIN, false))
    seen.insert(entry);
  const std::multiset<std::pair<std::string, int>> expected = {
      {"ab", 5}, {"ab", 128}, {std::string("ab\0", 3), 2}, {longKey.substr(0, 112), 24}, {"", 32}, {"", 64}};
  EXPECT_EQ(seen, expected);

  // Byte keys print with an empty name.
  EXPECT_EQ(Report(stats, 24, false), Lines({{"ab", 128}, {"", 64}, {"", 32}, {"", 24}}));
}

TEST(StatisticsByName, RefusesKeysItCannotRead)
{
  CaptureAppFrame capture;
  StatisticsByName stats;
  stats.AddData("abc", -1, 1);
  stats.AddData(nullptr, 4, 1);
  stats.Add(nullptr, 1);
  EXPECT_EQ(capture.Logs().size(), 3u);
  EXPECT_EQ(Report(stats, INT32_MIN, true), "");
}

TEST(StatisticsByName, ManyNamesSurviveGrowth)
{
  StatisticsByName stats;
  std::map<std::string, int> expected;
  for (int round = 0; round < 3; round++)
    for (int i = 0; i < 300; i++)
    {
      std::string name = std::to_string(i * 7919 % 1000);
      stats.Add(name.c_str(), i + round);
      expected[name] += i + round;
      if (i % 50 == 0)
      {
        stats.AddData(&i, sizeof i, 1);
        expected[std::string(reinterpret_cast<const char *>(&i), sizeof i)] += 1;
      }
    }
  std::map<std::string, int> seen;
  for (const auto &[key, value] : Visit(stats, INT32_MIN, true))
    EXPECT_TRUE(seen.emplace(key, value).second) << key;
  EXPECT_EQ(seen, expected);
}

TEST(StatisticsByName, CountersStopAtTheLimits)
{
  StatisticsByName stats;
  stats.Add("up", INT32_MAX);
  stats.Add("up", 1);
  stats.Add("down", INT32_MIN);
  stats.Add("down", -1);
  EXPECT_EQ(Visit(stats, INT32_MIN, true),
            (std::vector<std::pair<std::string, int>>{{"down", INT32_MIN}, {"up", INT32_MAX}}));
}

TEST(StatisticsByName, ForEachWithoutContext)
{
  static std::vector<std::pair<std::string, int>> seen;
  seen.clear();
  StatisticsByName stats;
  FillAbc(stats);
  stats.ForEach([](const char *key, int32_t length, int32_t value) { seen.emplace_back(std::string(key, size_t(length)), value); },
                5, false);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"c", 9}, {"a", 7}}));
}

// (first, second) -> value, as the report hands them out.
using IdReport = std::vector<std::pair<std::pair<int32_t, int32_t>, int32_t>>;

IdReport ReportIds(StatisticsById &stats, int32_t minimum)
{
  IdReport seen;
  stats.Report([](void *context, int32_t first, int32_t second, int32_t value)
               { static_cast<IdReport *>(context)->push_back({{first, second}, value}); },
               &seen, minimum);
  return seen;
}

TEST(StatisticsById, AddMatchesAMapThroughReportsAndSorts)
{
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> number(-4, 4);
  StatisticsById stats;
  std::map<std::pair<int32_t, int32_t>, int32_t> model;
  for (int step = 0; step < 3000; step++)
  {
    int32_t first = number(random), second = number(random) * 1000;
    int32_t amount = number(random) + 5;
    stats.Add(first, second, amount);
    model[{first, second}] += amount;
    if (step % 97 == 0)
    {
      // A report leaves the entries in value order; later adds must still find their keys.
      IdReport seen = ReportIds(stats, INT32_MIN);
      ASSERT_EQ(seen.size(), model.size()) << "step " << step;
      for (size_t i = 0; i < seen.size(); i++)
      {
        EXPECT_EQ(model[seen[i].first], seen[i].second);
        if (i > 0)
        {
          EXPECT_GE(seen[i - 1].second, seen[i].second) << "value order";
        }
      }
    }
    if (step % 211 == 0)
      stats.Sort(step % 2 == 0);
  }
}

struct IdReportCase
{
  const char *what;
  int32_t samples;
  int32_t minimum;
  IdReport lines;
};

TEST(StatisticsById, ReportFiltersOnTheCounterAndDividesAfter)
{
  const IdReportCase cases[] = {
      {"divisor 0 reads as 1", 0, 0, {{{3, 0}, 7}, {{1, 1}, 3}}},
      {"minimum on the counter before dividing", 2, 4, {{{3, 0}, 3}}},
      {"minimum is inclusive", 2, 3, {{{3, 0}, 3}, {{1, 1}, 1}}},
  };
  for (const IdReportCase &c : cases)
  {
    SCOPED_TRACE(c.what);
    StatisticsById stats;
    stats.Add(1, 1, 3);
    stats.Add(3, 0, 7);
    stats.AddSamples(c.samples);
    EXPECT_EQ(ReportIds(stats, c.minimum), c.lines);
  }

  static IdReport seen;
  seen.clear();
  StatisticsById stats;
  stats.Add(5, 6, 2);
  stats.Report([](int32_t first, int32_t second, int32_t value) { seen.push_back({{first, second}, value}); }, 0);
  EXPECT_EQ(seen, (IdReport{{{5, 6}, 2}}));
  stats.Clear();
  EXPECT_TRUE(ReportIds(stats, INT32_MIN).empty());
}

struct WindowStep
{
  int32_t value;
  int32_t weight;
  int32_t minimum, maximum, total, weightSum; // after the step
};

TEST(StatisticsWindow, KeepsTheWindowAndStartsOverWhenTheWeightIsReached)
{
  const struct
  {
    const char *what;
    int32_t windowSize;
    std::vector<WindowStep> steps;
  } cases[] = {
      {"fills, then starts over",
       10,
       {{5, 3, 5, 5, 5, 3}, {-2, 3, -2, 5, 3, 6}, {9, 3, -2, 9, 12, 9}, {1, 1, INT32_MAX, INT32_MIN, 0, 0}, {4, 2, 4, 4, 4, 2}}},
      {"a step past the size also starts over", 4, {{1, 3, 1, 1, 1, 3}, {2, 5, INT32_MAX, INT32_MIN, 0, 0}}},
      {"window 0 keeps nothing", 0, {{7, 0, INT32_MAX, INT32_MIN, 0, 0}}},
      {"totals stop at the limit", 100, {{INT32_MAX, 1, INT32_MAX, INT32_MAX, INT32_MAX, 1}, {5, 1, 5, INT32_MAX, INT32_MAX, 2}}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    StatisticsWindow window(c.windowSize);
    EXPECT_EQ(window.GetMinimum(), INT32_MAX);
    EXPECT_EQ(window.GetMaximum(), INT32_MIN);
    for (const WindowStep &s : c.steps)
    {
      window.Add(s.value, s.weight);
      EXPECT_EQ(window.GetMinimum(), s.minimum);
      EXPECT_EQ(window.GetMaximum(), s.maximum);
      EXPECT_EQ(window.GetTotal(), s.total);
      EXPECT_EQ(window.GetWeight(), s.weightSum);
    }
  }
}

} // namespace
