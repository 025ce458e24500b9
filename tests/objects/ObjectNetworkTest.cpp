#include "objects/Object.h"

#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ObjectNetworkTest, MapObjectsTravelAsTheirIdentifierAndNameThemselvesInLogs)
{
  CaptureAppFrame capture;
  Ref<LODShape> shape = new LODShape();
  shape->SetName("data\\buildings\\house.p3d");
  struct Case
  {
    int32_t id, plainId;
    uint8_t kind;
    bool withShape;
    const char *logName;
    bool restorable;
    bool logsNotPrimary;
  };
  const Case cases[] = {
      {-4096, 17, 1, true, "17: house.p3d", true, false},
      {-4097, 18, 2, false, "18: <no shape>", true, false},
      {25, -1, 0, true, "NOID house.p3d", false, true},
      {0, 3, 5, false, "3: <no shape>", false, true},
  };
  for (const Case &c : cases)
  {
    Object object(c.id);
    object.SetPlainId(c.plainId);
    object.SetKind(c.kind);
    if (c.withShape)
      object.SetShape(shape.GetRef());
    EXPECT_STREQ(object.GetLogName().Text(), c.logName);
    EXPECT_EQ(object.IsRestorableById(), c.restorable) << c.logName;
    EXPECT_EQ(object.GetSoftLinkId(), c.restorable ? c.id : 0) << c.logName;
    capture.Clear();
    NetworkId id = object.GetNetworkId();
    EXPECT_EQ(id.creator, 1);
    EXPECT_EQ(id.id, c.id);
    std::vector<std::string> expected;
    if (c.logsNotPrimary)
      expected.push_back(std::string("Type is not primary for object ") + c.logName);
    EXPECT_EQ(capture.Logs(), expected);
  }
}
