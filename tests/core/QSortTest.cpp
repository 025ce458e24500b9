// The quicksort: the order it leaves among equal keys (worked out by hand from its steps),
// short inputs, the bound on pending ranges for large adversarial inputs, comparators that
// are not consistent, and the named forms over references and integers.
#include "core/QSort.h"

#include "core/RefCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace QSortTestFile
{

// A key with a tag that tells equal keys apart.
struct Tagged
{
  int32_t _key;
  char _tag;
};

int CompareKeys(const Tagged &a, const Tagged &b) { return a._key < b._key ? -1 : a._key > b._key ? 1 : 0; }

// Tagged records from "2a 1b ..." and their tags in order after sorting.
std::vector<Tagged> Records(const std::string &text)
{
  std::vector<Tagged> records;
  for (size_t i = 0; i + 1 < text.size(); i += 3)
    records.push_back(Tagged{text[i] - '0', text[i + 1]});
  return records;
}

std::string Tags(const std::vector<Tagged> &records)
{
  std::string tags;
  for (const Tagged &r : records)
    tags += r._tag;
  return tags;
}

TEST(QSort, EqualKeysEndInTheOrderItsStepsGive)
{
  struct Case
  {
    const char *_input;
    const char *_tags; // expected tags after sorting
  };
  const Case cases[] = {
      // Short ranges: the first of equal greatest keys moves to the end, so equal keys
      // need not keep their order (a stable sort gives "bdac").
      {"2a 1b 2c 1d", "bdca"},
      {"3a 3b 3c", "bca"},
      // Nine records: the middle one (2e) is the pivot; the right cursor stops at once on
      // 1h, which takes the pivot's place, and the remaining seven are selection-sorted.
      {"2a 2b 1c 1d 2e 1f 2g 1h 2i", "fcdhagbei"},
      // Ten records with swaps in the partition.
      {"5a 3b 5c 1d 3e 5f 1g 3h 5i 1j", "dgjbehciaf"},
      // All equal: one pass moves only the middle record to the front.
      {"1a 1b 1c 1d 1e 1f 1g 1h 1i 1j 1k 1l", "gbcdefahijkl"},
  };
  for (const Case &c : cases)
  {
    std::vector<Tagged> records = Records(c._input);
    QSort(records.data(), int32_t(records.size()), CompareKeys);
    EXPECT_EQ(Tags(records), c._tags) << c._input;
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                               [](const Tagged &a, const Tagged &b) { return a._key < b._key; }));
  }
}

TEST(QSort, FewerThanTwoElementsAreNotTouched)
{
  int calls = 0;
  auto counting = [&calls](const Tagged &a, const Tagged &b) {
    calls++;
    return CompareKeys(a, b);
  };
  Tagged one[] = {{5, 'a'}};
  QSort(one, 1, counting);
  QSort(one, 0, counting);
  QSort(static_cast<Tagged *>(nullptr), 5, counting);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(one[0]._tag, 'a');
}

#if defined(__SANITIZE_THREAD__)
// Organ pipes cost the middle-element pivot billions of comparisons at a million elements;
// the thread pass, many times slower, sorts fewer.
const int32_t QSortTestLargeCount = 100000;
#else
const int32_t QSortTestLargeCount = 1000000;
#endif

TEST(QSort, LargeInputsSortAndKeepFewPendingRanges)
{
  const int32_t n = QSortTestLargeCount;
  struct Shape
  {
    const char *_name;
    int32_t (*_value)(int32_t i, int32_t n);
  };
  const Shape shapes[] = {
      {"sorted", [](int32_t i, int32_t) { return i; }},
      {"reversed", [](int32_t i, int32_t n) { return n - i; }},
      {"all equal", [](int32_t, int32_t) { return 7; }},
      {"organ pipe", [](int32_t i, int32_t n) { return i < n / 2 ? i : n - i; }},
  };
  auto compare = [](int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; };
  std::vector<int32_t> values(n);
  for (const Shape &shape : shapes)
  {
    for (int32_t i = 0; i < n; i++)
      values[i] = shape._value(i, n);
    std::vector<int32_t> expected = values;
    std::sort(expected.begin(), expected.end());
    int32_t peak = QSortDetail::SortRanges(values.data(), n, compare);
    EXPECT_LE(peak, QSortDetail::MaxPending) << shape._name;
    EXPECT_LE(peak, 20) << shape._name; // the smaller part first: at most log2(n)
    EXPECT_EQ(values, expected) << shape._name;
  }
}

// NaN keys make the comparator inconsistent; the cursors must stay inside the range and every
// key must survive (AddressSanitizer watches the bounds).
TEST(QSort, InconsistentComparatorStaysInsideTheRange)
{
  std::mt19937 random(17);
  auto compare = [](float a, float b) { return a < b ? -1 : a > b ? 1 : 0; };
  for (int32_t n : {9, 10, 17, 100, 1000, 10000})
  {
    std::vector<float> values(n);
    for (int32_t i = 0; i < n; i++)
      values[i] = random() % 3 == 0 ? NAN : float(random() % 50);
    int32_t nans = int32_t(std::count_if(values.begin(), values.end(), [](float v) { return std::isnan(v); }));
    std::vector<float> numbers;
    for (float v : values)
      if (!std::isnan(v))
        numbers.push_back(v);
    QSort(values.data(), n, compare);
    std::vector<float> after;
    for (float v : values)
      if (!std::isnan(v))
        after.push_back(v);
    std::sort(numbers.begin(), numbers.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(int32_t(values.size() - after.size()), nans) << n;
    EXPECT_EQ(after, numbers) << n;
  }
}

struct QSortTestItem : RefCount
{
  int32_t _depth;
  explicit QSortTestItem(int32_t depth) : _depth(depth) {}
};

TEST(QSort, NamedFormsOverReferencesAndIntegers)
{
  std::mt19937 random(5);
  std::vector<Ref<QSortTestItem>> items;
  for (int32_t i = 0; i < 500; i++)
    items.emplace_back(new QSortTestItem(int32_t(random() % 100)));
  QSortRefs(items.data(), int32_t(items.size()), [](const Ref<QSortTestItem> &a, const Ref<QSortTestItem> &b) {
    return a->_depth - b->_depth;
  });
  for (size_t i = 1; i < items.size(); i++)
    ASSERT_LE(items[i - 1]->_depth, items[i]->_depth) << i;
  for (const Ref<QSortTestItem> &item : items)
    EXPECT_EQ(item->RefCounter(), 1); // swapping moved the references, none leaked or lost

  std::vector<int32_t> values;
  for (int32_t i = 0; i < 1000; i++)
    values.push_back(int32_t(random()));
  std::vector<int32_t> expected = values;
  std::sort(expected.begin(), expected.end(), std::greater<int32_t>());
  QSortInts(values.data(), int32_t(values.size()), [](int32_t a, int32_t b) { return a > b ? -1 : a < b ? 1 : 0; });
  EXPECT_EQ(values, expected);
}

} // namespace QSortTestFile
