// The debugger engine: the server's empty engine starts and stops without a trace, and an
// engine that keeps the base versions drives a script's debugger operations by its hooks.
#include "script/debug/DebugEngineFunctions.h"

#include "script/debug/IDebugScript.h"
#include "script/scripts/Script.h"

#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A script view that records the debugger operations called on it.
class RecordingScript : public IDebugScript
{
public:
  void DebugAddRef() override { _calls.push_back("addref"); }
  void DebugRelease() override { _calls.push_back("release"); }
  bool IsAttached() const override { return true; }
  bool IsEntered() const override { return true; }
  bool IsRunning() const override { return true; }
  void AttachScript() override { _calls.push_back("attach"); }
  void EnterScript() override { _calls.push_back("enter"); }
  void RunScript(bool run) override { _calls.push_back(run ? "run 1" : "run 0"); }
  void Step(int32_t, int32_t) override { _calls.push_back("step"); }
  void GetScriptContext(int32_t &) override { _calls.push_back("context"); }
  void SetBreakpoint(const char *, int32_t, int32_t) override { _calls.push_back("set"); }
  void RemoveBreakpoint(const char *, int32_t) override { _calls.push_back("remove"); }
  void EnableBreakpoint(const char *, int32_t, bool) override { _calls.push_back("enable"); }

  std::vector<std::string> _calls;
};

} // namespace

TEST(DebugEngineFunctions, TheServersEngineStartsAndStopsWithoutOutputAndIgnoresScripts)
{
  CaptureAppFrame frame;
  ASSERT_NE(dynamic_cast<JQDebugEngineFunctions *>(GDebugEngineFunctions), nullptr);
  RecordingScript script;
  GDebugEngineFunctions->Startup();
  GDebugEngineFunctions->ScriptHook1(&script);
  GDebugEngineFunctions->ScriptHook2(&script);
  GDebugEngineFunctions->Hook3();
  GDebugEngineFunctions->Shutdown();
  static_cast<IToApp *>(static_cast<JQDebugEngineFunctions *>(GDebugEngineFunctions))->Invoke();
  EXPECT_TRUE(script._calls.empty());
  EXPECT_TRUE(frame.Logs().empty());
  EXPECT_TRUE(frame.Reports().empty());
}

TEST(DebugEngineFunctions, TheBaseHooksDriveTheScriptsDebuggerOperations)
{
  DebugEngineFunctions base;
  DebugEngineFunctions *previous = GDebugEngineFunctions;
  GDebugEngineFunctions = &base;
  RecordingScript script;
  GDebugEngineFunctions->ScriptHook1(&script);
  EXPECT_EQ(script._calls, std::vector<std::string>{"attach"});
  GDebugEngineFunctions->ScriptHook2(&script);
  EXPECT_EQ(script._calls, (std::vector<std::string>{"attach", "enter", "run 1"}));
  GDebugEngineFunctions = previous;
}

TEST(DebugEngineFunctions, ALineScriptAnswersTheDebuggerAsTheServerDoes)
{
  Ref<Script> script = new Script();
  IDebugScript *view = script.GetRef();
  view->DebugAddRef();
  EXPECT_EQ(script->RefCounter(), 2);
  view->DebugRelease();
  EXPECT_TRUE(view->IsAttached() && view->IsEntered() && view->IsRunning());
  int32_t state = 5;
  view->GetScriptContext(state);
  EXPECT_EQ(state, 0);
}
