// Nested error scopes: records move to the enclosing scope or are deleted on closing.
#include "core/ErrorInfoScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> Deleted;

struct Record : ErrorInfoText
{
  explicit Record(const char *text) : ErrorInfoText(text) {}
  ~Record() override { Deleted.push_back(GetText()); }
};

std::vector<std::string> Texts(const ErrorInfoScope &scope)
{
  std::vector<std::string> texts;
  for (ErrorInfo *record = scope.First(); record; record = scope.Next(record))
    texts.push_back(static_cast<ErrorInfoText *>(record)->GetText());
  return texts;
}

TEST(ErrorInfoScope, ClosingHandsOverOrDeletes)
{
  Deleted.clear();
  ASSERT_EQ(CurrentErrorInfoScope, nullptr);
  {
    ErrorInfoScope outer(true); // no enclosing scope: its records are deleted
    EXPECT_EQ(CurrentErrorInfoScope, &outer);
    EXPECT_EQ(outer.GetEnclosing(), nullptr);
    outer.Add(new Record("outer"));
    {
      ErrorInfoScope inner(true);
      EXPECT_EQ(CurrentErrorInfoScope, &inner);
      CurrentErrorInfoScope->Add(new Record("a"));
      CurrentErrorInfoScope->Add(new Record("b"));
    }
    EXPECT_EQ(CurrentErrorInfoScope, &outer);
    EXPECT_EQ(Texts(outer), (std::vector<std::string>{"outer", "a", "b"}));
    EXPECT_TRUE(Deleted.empty());
    {
      ErrorInfoScope keepsOwn(false);
      keepsOwn.Add(new Record("c"));
      keepsOwn.Add(new Record("d"));
    }
    EXPECT_EQ(Deleted, (std::vector<std::string>{"d", "c"})); // last first
    EXPECT_EQ(Texts(outer), (std::vector<std::string>{"outer", "a", "b"}));
    Deleted.clear();
  }
  EXPECT_EQ(CurrentErrorInfoScope, nullptr);
  EXPECT_EQ(Deleted, (std::vector<std::string>{"b", "a", "outer"}));
}

TEST(ErrorInfoScope, OwnerTakesRecordsOut)
{
  Deleted.clear();
  {
    ErrorInfoScope scope(false);
    scope.Add(new Record("x"));
    scope.Add(new Record("y"));
    // Inspect and take out every record; the scope must not delete them again.
    while (ErrorInfo *record = scope.First())
      delete record;
    EXPECT_TRUE(scope.IsEmpty());
    scope.Add(new Record("z"));
    ErrorInfo *taken = scope.First();
    taken->Unlink();
    EXPECT_TRUE(scope.IsEmpty());
    delete taken;
  }
  EXPECT_EQ(Deleted, (std::vector<std::string>{"x", "y", "z"}));
}

} // namespace
