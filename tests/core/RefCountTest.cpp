// Counted objects, owning handles and both kinds of weak links.
#include "core/Links.h"
#include "core/RefCount.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{

int Destroyed = 0;

struct Counted : RefCount
{
  ~Counted() override { Destroyed++; }
};

// Kept alive by a bank: the last release parks it instead of deleting it.
struct Banked : RefCount
{
  int _parked = 0;
  void OnLastRelease() override { _parked++; }
};

struct Tracked : RemoveLLinks
{
  int _value = 42;
  ~Tracked() override { Destroyed++; }
};

struct Target : RemoveLinks
{
};

TEST(RefCount, InterlockedOperations)
{
  int32_t value = 2;
  EXPECT_EQ(InterlockedAdd(&value, -3), -1);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(InterlockedIncrement(&value), 0);
  EXPECT_EQ(InterlockedDecrement(&value), -1);
  EXPECT_EQ(InterlockedExchange(&value, 7), -1);
  EXPECT_EQ(value, 7);
}

TEST(RefCount, Lifecycle)
{
  struct Case
  {
    const char *name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"last release runs the deleting destructor once",
       []
       {
         Counted *object = new Counted;
         {
           Ref<Counted> a(object);
           Ref<Counted> b = a;
           EXPECT_EQ(object->RefCounter(), 2);
           a.Free();
           EXPECT_EQ(Destroyed, 0);
         }
         EXPECT_EQ(Destroyed, 1);
       }},
      {"OnLastRelease override replaces the deletion",
       []
       {
         Banked object;
         {
           Ref<Banked> a(&object);
           Ref<Banked> b(&object);
         }
         EXPECT_EQ(object._parked, 1);
         EXPECT_EQ(object.RefCounter(), 0);
       }},
      {"self-assigned Ref keeps its object",
       []
       {
         Ref<Counted> a(new Counted);
         Ref<Counted> &alias = a;
         a = alias;
         a = alias.GetRef();
         a = std::move(alias);
         ASSERT_TRUE(a.NotNull());
         EXPECT_EQ(a->RefCounter(), 1);
         EXPECT_EQ(Destroyed, 0);
       }},
      {"assigning the only other holder releases the old object after taking the new one",
       []
       {
         Ref<Counted> a(new Counted);
         Ref<Counted> b(new Counted);
         a = b;
         EXPECT_EQ(Destroyed, 1);
         EXPECT_EQ(b->RefCounter(), 2);
       }},
      {"LLink from null and LLink to a dead object read null",
       []
       {
         LLink<Tracked> empty;
         LLink<Tracked> fromNull(nullptr);
         EXPECT_TRUE(empty.IsNull());
         EXPECT_EQ(fromNull.GetTracker(), GetNullTracker());
         LLink<Tracked> link;
         TrackLLinks *record = nullptr;
         {
           Ref<Tracked> object(new Tracked);
           link = object.GetRef();
           LLink<Tracked> copy = link;
           EXPECT_EQ(copy->_value, 42);
           record = link.GetTracker();
           EXPECT_EQ(record->RefCounter(), 3); // the object and two links
         }
         EXPECT_EQ(Destroyed, 1);
         EXPECT_TRUE(link.IsNull());
         EXPECT_EQ(link.GetLink(), nullptr);
         // The dead object's record lives on in the link until it is reassigned.
         EXPECT_EQ(link.GetTracker(), record);
         EXPECT_EQ(record->RefCounter(), 1);
         link = nullptr;
         EXPECT_EQ(link.GetTracker(), GetNullTracker());
       }},
      {"a copy of a tracked object has its own record",
       []
       {
         Tracked original;
         LLink<Tracked> link(&original);
         Tracked copy(original);
         EXPECT_NE(copy.GetTracker(), original.GetTracker());
         EXPECT_EQ(link.GetLink(), &original);
       }},
      {"destroying a RemoveLinks target clears every BaseLink",
       []
       {
         BaseLink links[3];
         BaseLink other;
         {
           Target target;
           for (BaseLink &link : links)
             link.SetTarget(&target);
           BaseLink copy(links[1]);
           other = copy;
           other.SetTarget(nullptr); // leaves the target's list again
           EXPECT_EQ(target.FirstLink(), &copy);
         }
         for (BaseLink &link : links)
         {
           EXPECT_EQ(link.GetTarget(), nullptr);
           EXPECT_EQ(link.Next(), nullptr);
         }
         EXPECT_EQ(other.GetTarget(), nullptr);
       }},
      {"a BaseLink that dies first leaves its target's list",
       []
       {
         Target target;
         BaseLink first(&target);
         {
           BaseLink second(&target);
           BaseLink third(&target);
         }
         EXPECT_EQ(target.FirstLink(), &first);
         EXPECT_EQ(first.Next(), nullptr);
       }},
  };
  CaptureAppFrame capture;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    Destroyed = 0;
    c.run();
  }
  EXPECT_TRUE(capture.Logs().empty());
}

TEST(RefCount, HandlesAreRelocatableAndIntrusiveLinksAreNot)
{
  static_assert(IsRelocatableV<Ref<Counted>>);
  static_assert(IsRelocatableV<LLink<Tracked>>);
  static_assert(IsRelocatableV<int>);
  static_assert(!IsRelocatableV<BaseLink>);
  static_assert(!IsRelocatableV<TLinkBidir<0>>);
}

} // namespace
