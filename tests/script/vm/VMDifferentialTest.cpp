// Runs 200 generated scripts (loops, nested scopes, private, with-namespaces, errors inside
// loops, globals set by another evaluation) and compares each outcome (the value's text,
// every report line with the error positions, and the warnings) with the outcomes recorded
// in VMDifferentialRecord.txt. Setting VEXA_RECORD_VM_OUTCOMES to a path writes the
// outcomes there instead of comparing, to record them again from a trusted build.
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "tests/script/core/CoreScriptTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vm_differential_test
{

// A small generator whose sequence is the same on every platform.
class ScriptRandom
{
public:
  explicit ScriptRandom(uint32_t seed) : _state(seed) {}
  uint32_t Next()
  {
    _state = _state * 1664525u + 1013904223u;
    return _state >> 8;
  }
  int Below(int n) { return int(Next() % uint32_t(n)); }
  const char *Pick(const std::vector<const char *> &list) { return list[size_t(Below(int(list.size())))]; }

private:
  uint32_t _state;
};

// One statement of a loop body or block; some provoke errors.
std::string BodyStatement(ScriptRandom &random, int depth)
{
  static const std::vector<const char *> plain = {
      "_s = _s + _i * 2",
      "_t = _t + \"a\"",
      "_a set [_i mod 4, _i]",
      "_s = _s + (_a select (_i mod 3))",
      "_s = _s - 1",
      "g = g + 1",
      "ns2v = ns2v + 1",
      "private \"_p\"; _p = _i; _s = _s + _p",
      "local _q = 3; _s = _s + _q",
      "_s = call {_s + 1}",
      "_s = _i call {_this + _s}",
      "if (_i > 2) then {_s = _s * 2} else {_s = _s + 0.5}",
      "_c = count _a",
      "_s = _s + ({_x > 1} count _a)",
      "{_s = _s + _x} forEach [1, 2]",
      "with ns2 do {ns2v = ns2v + _i; g = 7}",
      "_u = _undefined",
      "_s = _s + _undefined",
  };
  static const std::vector<const char *> faulty = {
      "_s = _s + \"x\"",
      "_s = _s / 0",
      "_s = [1, 2] select 7",
      "_s = sqrt \"a\"",
      "throw _i",
      "if (_i == 3) exitWith {_s = -5}",
      "_s = nosuchvar + 1",
      "_a set [-1, 0]",
      "_s = _s + ",
      "waitUntil {true}",
  };
  if (depth < 2 && random.Below(6) == 0)
  {
    // A nested construct inside the body.
    switch (random.Below(3))
    {
    case 0:
      return "call {" + BodyStatement(random, depth + 1) + "; " + BodyStatement(random, depth + 1) + "}";
    case 1:
      return "for \"_j\" from 0 to 1 do {" + BodyStatement(random, depth + 1) + "}";
    default:
      return "try {" + BodyStatement(random, depth + 1) + "} catch {_s = _s + 100}";
    }
  }
  if (random.Below(7) == 0)
    return random.Pick(faulty);
  return random.Pick(plain);
}

std::string Body(ScriptRandom &random)
{
  std::string body;
  int count = 1 + random.Below(3);
  for (int i = 0; i < count; i++)
    body += (i ? "; " : "") + BodyStatement(random, 0);
  return body;
}

// One script: variables set up, one to three loops or blocks, and a result that shows them.
std::string Script(ScriptRandom &random)
{
  std::string text = "_s = 0; _t = \"\"; _a = [1, 2, 3]; _i = 1;\n";
  int constructs = 1 + random.Below(3);
  for (int c = 0; c < constructs; c++)
  {
    std::string body = Body(random);
    int limit = 1 + random.Below(5);
    switch (random.Below(7))
    {
    case 0:
      text += "for \"_i\" from 0 to " + std::to_string(limit) + " do {" + body + "};\n";
      break;
    case 1:
      text += "for \"_i\" from " + std::to_string(limit) + " to 0 step -1 do {" + body + "};\n";
      break;
    case 2:
      text += "_i = 0; while {_i < " + std::to_string(limit) + "} do {_i = _i + 1; " + body + "};\n";
      break;
    case 3:
      text += "for [{_i = 0}, {_i < " + std::to_string(limit) + "}, {_i = _i + 1}] do {" + body + "};\n";
      break;
    case 4:
      text += "{_i = _x; " + body + "} forEach [1, 2, 3];\n";
      break;
    case 5:
      text += "_r = call {private [\"_s\"]; _s = 10; " + body + "; _s}; _s = _s + _r;\n";
      break;
    default:
      text += "try {" + body + "; throw _s} catch {_s = _exception + 1};\n";
      break;
    }
  }
  text += "[_s, _t, _a, _i, g, ns2v]";
  return text;
}

class VMDifferentialTest : public script_test::CoreScriptTest
{
protected:
  // The value, every report line and every log line of one run of text.
  std::string Run(const std::string &text, bool strict)
  {
    _capture.Clear();
    _space->VarSet("g", GameValue(0.0f), false);
    _space->VarSet("ns2", GameValue(_second.GetRef()), false);
    _space->VarSet("ns2v", GameValue(100.0f), false);
    _second->VarSet("ns2v", GameValue(0.0f), false);
    // Another evaluation sets a global before the script runs.
    _state.Evaluate("g = 2", DefaultEvaluationFlags, _space.GetRef());
    GameVarSpace locals(false);
    _state.BeginContext(&locals);
    GameValue value =
        _state.Evaluate(text.c_str(), strict ? StrictEvaluationFlags : DefaultEvaluationFlags, _space.GetRef());
    int32_t error = _state.GetError();
    _state.EndContext();
    std::ostringstream out;
    out << "=" << value.GetText().Text() << "\n";
    out << "error " << error << "\n";
    for (const std::string &line : _capture.Reports())
      out << "report " << line << "\n";
    for (const std::string &line : _capture.Logs())
      out << "log " << line << "\n";
    _space->Clear();
    _second->Clear();
    return out.str();
  }

  Ref<GameDataNamespace> _second{new GameDataNamespace(nullptr, "second", false)};
};

// The recorded outcomes, one block per script: "#n" and the script's lines, then the
// outcome's lines, up to the next "#".
std::vector<std::string> ReadRecord(const std::string &path)
{
  std::ifstream in(path);
  std::vector<std::string> outcomes;
  std::string line;
  std::string current;
  bool inScript = false;
  while (std::getline(in, line))
  {
    if (line.rfind("#", 0) == 0)
    {
      if (!outcomes.empty() || !current.empty())
        outcomes.push_back(current);
      current.clear();
      inScript = true;
      continue;
    }
    if (inScript && line == "--")
    {
      inScript = false;
      continue;
    }
    if (!inScript)
      current += line + "\n";
  }
  outcomes.push_back(current);
  return outcomes;
}

TEST_F(VMDifferentialTest, GeneratedScriptsKeepTheirRecordedOutcomes)
{
  constexpr int Count = 200;
  ScriptRandom random(20261217);
  std::vector<std::string> scripts;
  std::vector<std::string> outcomes;
  for (int i = 0; i < Count; i++)
  {
    scripts.push_back(Script(random));
    outcomes.push_back(Run(scripts.back(), i % 2 == 1));
  }

  if (const char *recordPath = std::getenv("VEXA_RECORD_VM_OUTCOMES"))
  {
    std::ofstream out(recordPath);
    for (int i = 0; i < Count; i++)
      out << "#" << i << "\n" << scripts[size_t(i)] << "\n--\n" << outcomes[size_t(i)];
    GTEST_SKIP() << "outcomes recorded in " << recordPath;
  }

  std::vector<std::string> recorded =
      ReadRecord(std::string(VEXA_SOURCE_DIR) + "/tests/script/vm/VMDifferentialRecord.txt");
  ASSERT_EQ(recorded.size(), size_t(Count));
  for (int i = 0; i < Count; i++)
    EXPECT_EQ(outcomes[size_t(i)], recorded[size_t(i)]) << "script " << i << ":\n" << scripts[size_t(i)];
}

} // namespace vm_differential_test
