// The displays in the world's user-interface step: which displays run their per-frame step
// with a message box, dialogs, the user dialog, the map and a blocking main display open,
// the order keys are offered in, and the queue of message boxes.
#include "objects/Object.h"
#include "tests/support/TestDisplay.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{

// A world with a camera object, a main display and the displays a case may open over it.
struct Scene
{
  Scene()
  {
    world.SetCameraOn(camera.GetRef());
    world.SetDisplay(display.GetRef());
  }
  // Opens what a case asks for over the main display.
  void Open(bool box, bool dialog, bool user, bool map, bool blocked)
  {
    if (box)
      world.SetMessageBox(messageBox.GetRef());
    if (dialog)
      world.AddDialog(this->dialog.GetRef());
    if (user)
      world.SetUserDialog(userDialog.GetRef());
    world.SetMapDisplay(mapDisplay.GetRef());
    if (map)
      world.ShowMap(true);
    display->_inputBlocked = blocked;
  }

  World world{nullptr};
  Ref<Object> camera{new Object};
  Ref<TestDisplay> display{new TestDisplay(46)};
  Ref<TestDisplay> messageBox{new TestDisplay};
  Ref<TestDisplay> dialog{new TestDisplay};
  Ref<TestDisplay> userDialog{new TestDisplay};
  Ref<TestDisplay> mapDisplay{new TestDisplay};
};

struct OpenDisplays
{
  const char *_name;
  bool _box, _dialog, _user, _map, _blocked;
};

TEST(WorldUIStepTest, ExactlyTheDisplaysThatShouldSeeTheFrameRunTheirStep)
{
  struct Case
  {
    OpenDisplays _open;
    // Steps run by the message box, the dialog, the user dialog, the map and the main display.
    int32_t _box, _dialog, _user, _map, _main;
  } cases[] = {
      {{"main display alone", false, false, false, false, false}, 0, 0, 0, 0, 1},
      {{"map visible", false, false, false, true, false}, 0, 0, 0, 1, 1},
      {{"user dialog over the map", false, false, true, true, false}, 0, 0, 1, 0, 1},
      {{"an open dialog stops the map and world display steps", false, true, true, true, false}, 0, 1, 0, 0, 0},
      {{"a message box runs alone", true, true, true, true, false}, 1, 0, 0, 0, 0},
      {{"a blocking main display keeps the map", false, false, true, true, true}, 0, 0, 0, 0, 1},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c._open._name);
    Scene fresh;
    fresh.Open(c._open._box, c._open._dialog, c._open._user, c._open._map, c._open._blocked);
    fresh.world.SimulateUserInterface(0.05f);
    EXPECT_EQ(fresh.messageBox->_steps, c._box);
    EXPECT_EQ(fresh.dialog->_steps, c._dialog);
    EXPECT_EQ(fresh.userDialog->_steps, c._user);
    EXPECT_EQ(fresh.mapDisplay->_steps, c._map);
    EXPECT_EQ(fresh.display->_steps, c._main);
    if (c._main)
    {
      EXPECT_EQ(fresh.display->_stepVehicle, fresh.camera.GetRef());
    }
  }
}

TEST(WorldUIStepTest, KeysGoToTheFirstDisplayThatTakesThem)
{
  struct Case
  {
    OpenDisplays _open;
    // Keys offered to the message box, the dialog, the user dialog, the map and the main display.
    size_t _box, _dialog, _user, _map, _main;
  } cases[] = {
      {{"main display takes", false, false, false, true, false}, 0, 0, 0, 1, 1},
      {{"dialog takes", false, true, true, true, false}, 0, 1, 0, 0, 0},
      {{"user dialog before map", false, false, true, true, false}, 0, 0, 1, 0, 1},
      {{"blocked main display skips the user dialog", false, false, true, true, true}, 0, 0, 0, 0, 1},
      {{"message box first", true, true, false, false, false}, 1, 0, 0, 0, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c._open._name);
    Scene fresh;
    fresh.Open(c._open._box, c._open._dialog, c._open._user, c._open._map, c._open._blocked);
    // The first display in order takes the key; the main display takes whatever reaches it.
    for (TestDisplay *d : {fresh.messageBox.GetRef(), fresh.dialog.GetRef(), fresh.display.GetRef()})
      d->_takesKeys = true;
    EXPECT_TRUE(fresh.world.DoKeyDown(30));
    EXPECT_EQ(fresh.messageBox->_keysDown.size(), c._box);
    EXPECT_EQ(fresh.dialog->_keysDown.size(), c._dialog);
    EXPECT_EQ(fresh.userDialog->_keysDown.size(), c._user);
    EXPECT_EQ(fresh.mapDisplay->_keysDown.size(), c._map);
    EXPECT_EQ(fresh.display->_keysDown.size(), c._main);
  }
}

TEST(WorldUIStepTest, AMessageBoxClosedByAKeyGoesAndTheNextQueuedOneComesUp)
{
  Scene scene;
  World &world = scene.world;
  TestDisplay *messageBox = scene.messageBox.GetRef(), *display = scene.display.GetRef();
  Ref<TestDisplay> second(new TestDisplay);
  world.SetMessageBox(messageBox);
  world.QueueMessageBox(second.GetRef());
  messageBox->_exitOnKey = true;
  // Not taken, but closed: the box goes and the key reaches the main display.
  EXPECT_FALSE(world.DoKeyDown(1));
  EXPECT_EQ(world.GetMessageBox(), nullptr);
  EXPECT_EQ(display->_keysDown.size(), 1u);
  world.SimulateUserInterface(0.05f);
  EXPECT_EQ(world.GetMessageBox(), second.GetRef());
  EXPECT_EQ(second->_steps, 1);
  // A box closed in its own step goes at once.
  second->_exitCode = 2;
  world.SimulateUserInterface(0.05f);
  EXPECT_EQ(world.GetMessageBox(), nullptr);
  EXPECT_EQ(display->_steps, 0);
  world.SimulateUserInterface(0.05f);
  EXPECT_EQ(display->_steps, 1);
}

} // namespace
