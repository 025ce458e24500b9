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
