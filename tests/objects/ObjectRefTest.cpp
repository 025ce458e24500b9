#include "config/archive/ParamArchiveSave.h"
#include "objects/Object.h"

#include <gtest/gtest.h>

namespace
{

// An object holding links to others, saved in the first pass and resolved in the second.
struct Holder : SerializeClass
{
  LLink<Object> target;
  LLink<Object> none;
  int32_t Serialize(ParamArchive &ar) override
  {
    if (int32_t r = ar.SerializeRef<Object>("target", target, 1))
      return r;
    return ar.SerializeRef<Object>("none", none, 1);
  }
};

} // namespace

TEST(ObjectLinks, AreResolvedInTheSecondPassOnly)
{
  Object a(11), b(12);
  Holder saved;
  saved.target = &b;
  ParamArchiveSave save(1);
  ASSERT_EQ(save.SerializeObject("Holder", saved, 1), 0);
  ParamArchiveLoad load(save);
  EXPECT_FALSE(load.HasEntry("none"));

  Holder loaded;
  loaded.none = &a;
  ASSERT_EQ(load.SerializeObject("Holder", loaded, 1), 0);
  EXPECT_EQ(loaded.target.GetLink(), nullptr); // pass 1 reads no links
  EXPECT_EQ(loaded.none.GetLink(), &a);
  load.SetPass(2);
  ASSERT_EQ(load.SerializeObject("Holder", loaded, 1), 0);
  EXPECT_EQ(loaded.target.GetLink(), &b);
  EXPECT_EQ(loaded.none.GetLink(), nullptr); // no class: the link becomes null

  // A link to an object that no longer exists resolves to null.
  Object *c = new Object(13);
  Holder toC;
  toC.target = c;
  ParamArchiveSave saveC(1);
  ASSERT_EQ(saveC.SerializeObject("Holder", toC, 1), 0);
  delete c;
  ParamArchiveLoad loadC(saveC);
  loadC.SetPass(2);
  Holder gone;
  gone.target = &a;
  ASSERT_EQ(loadC.SerializeObject("Holder", gone, 1), 0);
  EXPECT_EQ(gone.target.GetLink(), nullptr);
}

TEST(ObjectLinks, ObjectsLeavingInAnyOrderKeepTheOthersResolvable)
{
  // Links to the first and third object are saved; then objects leave the registry from the
  // middle and the end, and a copy (never registered) is destroyed.
  Object *objects[4] = {new Object(21), new Object(22), new Object(23), new Object(24)};
  Holder first, third;
  first.target = objects[0];
  third.target = objects[2];
  ParamArchiveSave saveFirst(1), saveThird(1);
  ASSERT_EQ(saveFirst.SerializeObject("Holder", first, 1), 0);
  ASSERT_EQ(saveThird.SerializeObject("Holder", third, 1), 0);
  {
    Object copy(*objects[2]);
  }
  delete objects[1];
  delete objects[3];
  for (auto [save, expected] : {std::pair{&saveFirst, objects[0]}, {&saveThird, objects[2]}})
  {
    ParamArchiveLoad load(*save);
    load.SetPass(2);
    Holder loaded;
    ASSERT_EQ(load.SerializeObject("Holder", loaded, 1), 0);
    EXPECT_EQ(loaded.target.GetLink(), expected);
  }
  delete objects[0];
  delete objects[2];
}
