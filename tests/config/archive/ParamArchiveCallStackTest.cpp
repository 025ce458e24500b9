// Lists of counted frames in the archive: an empty list writes nothing, a list comes back
// whole over a longer one that held other frames, a missing item class or a frame that cannot
// be created leaves an empty place, counts from the archive are bounded (by the caller's
// limit, else by the classes present), and the second pass asks for the list only when
// frames exist.
#include "config/archive/ParamArchive.h"
#include "config/ParamClass.h"
#include "core/RefCount.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A frame made by its "kind" (none for "unknown") holding one number.
struct Frame : RefCount
{
  RefString kind;
  int32_t value = 0;

  static Ref<Frame> CreateObject(ParamArchive &archive)
  {
    Ref<Frame> frame;
    RefString kind;
    if (archive.SerializeString("kind", kind, 1) == 0 && kind != RefString("unknown"))
    {
      frame = new Frame;
      frame->kind = kind;
    }
    return frame;
  }
  int32_t Serialize(ParamArchive &archive)
  {
    if (archive.IsSaving())
      if (int32_t r = archive.SerializeString("kind", kind, 1))
        return r;
    return archive.SerializeInt("value", value, 1);
  }
};

using Frames = RefArray<Frame>;

Frames Make(std::initializer_list<const char *> kinds)
{
  Frames frames;
  int32_t value = 1;
  for (const char *kind : kinds)
  {
    Ref<Frame> frame = new Frame;
    frame->kind = kind;
    frame->value = value++;
    frames.Add(frame);
  }
  return frames;
}

// The places as "kind:value" texts, "-" for an empty place.
std::string Describe(const Frames &frames)
{
  std::string text;
  for (const Ref<Frame> &frame : frames)
    text += frame ? std::string(frame->kind.Text()) + ":" + std::to_string(frame->value) + " " : "- ";
  return text;
}

void SaveInto(ParamClass &cls, Frames &frames)
{
  ParamArchive save(cls, true, 1);
  EXPECT_EQ(save.SerializeCallStack<Frame>("list", frames, 1), 0);
}

TEST(ParamArchiveCallStack, EmptyListsWriteNothingAndListsComeBackWhole)
{
  ParamClass empty("Root");
  Frames none;
  SaveInto(empty, none);
  EXPECT_EQ(DumpEntries(empty), "");

  ParamClass cls("Root");
  Frames saved = Make({"a", "b", "c"});
  SaveInto(cls, saved);
  Frames loaded = Make({"x", "x", "x", "x", "x"});
  ParamArchive load(cls, false, 1);
  EXPECT_EQ(load.SerializeCallStack<Frame>("list", loaded, 1), 0);
  EXPECT_EQ(Describe(loaded), "a:1 b:2 c:3 ");
  load.SetPass(2);
  EXPECT_EQ(load.SerializeCallStack<Frame>("list", loaded, 1), 0);
  EXPECT_EQ(Describe(loaded), "a:1 b:2 c:3 ");

  // A list absent from the archive: empty after the first pass; the second pass needs it
  // only while frames exist.
  ParamArchive missing(empty, false, 1);
  EXPECT_EQ(missing.SerializeCallStack<Frame>("list", loaded, 1), 0);
  EXPECT_EQ(loaded.Size(), 0);
  missing.SetPass(2);
  EXPECT_EQ(missing.SerializeCallStack<Frame>("list", loaded, 1), 0);
  Frames kept = Make({"a"});
  EXPECT_EQ(missing.SerializeCallStack<Frame>("list", kept, 1), ParamArchive::NoEntryCode());
}

TEST(ParamArchiveCallStack, MissingOrUnknownFramesLeaveEmptyPlacesAndCountsAreBounded)
{
  CaptureAppFrame capture;
  const struct
  {
    const char *what;
    const char *deleted;  // an item class removed from the list, or null
    const char *kind1;    // the kind written for Item1, or null to keep it
    int32_t items;        // the count written, or 0 to keep it
    int32_t maxItems;     // the caller's limit, -1 for none
    bool failed;          // the load gives an error code
    const char *expected; // the places after the first pass when it succeeds
  } cases[] = {
      {"missing item", "Item1", nullptr, 0, 8, false, "a:1 - c:3 "},
      {"missing item without a limit", "Item1", nullptr, 0, -1, true, ""},
      {"unknown kind", nullptr, "unknown", 0, -1, false, "a:1 - c:3 "},
      {"count beyond the classes", nullptr, nullptr, 4, 8, false, "a:1 b:2 c:3 - "},
      {"count beyond the classes without a limit", nullptr, nullptr, 4, -1, true, ""},
      {"count beyond the limit", nullptr, nullptr, 9, 8, true, ""},
      {"negative count", nullptr, nullptr, -1, 8, true, ""},
      {"huge count", nullptr, nullptr, 1 << 30, -1, true, ""},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    ParamClass cls("Root");
    Frames saved = Make({"a", "b", "c"});
    SaveInto(cls, saved);
    ParamClassHandle list = cls.AddClass("list");
    if (c.deleted)
      list->Delete(c.deleted);
    if (c.kind1)
      list->AddClass("Item1")->AddString("kind", c.kind1);
    if (c.items)
      list->AddInt("items", c.items);
    Frames loaded;
    ParamArchive load(cls, false, 1);
    int32_t result = load.SerializeCallStack<Frame>("list", loaded, 1, c.maxItems);
    EXPECT_EQ(result != 0, c.failed);
    if (!c.failed)
    {
      EXPECT_EQ(Describe(loaded), c.expected);
      load.SetPass(2);
      EXPECT_EQ(load.SerializeCallStack<Frame>("list", loaded, 1, c.maxItems), 0);
    }
    else
      EXPECT_EQ(loaded.Size(), 0);
  }
}

} // namespace
