// The compiler: texts and the instruction lists they give (priorities, left association,
// unary binding, assignments, literals, arrays, code blocks), each compile error with its
// code and position, "#line" positions, check-only commas, the nesting bound, and the
// checks of variable names and error offsets.
#include "tests/script/ScriptTestVocabulary.h"

#include <string>

namespace script_test
{
namespace
{

using Texts = std::vector<std::string>;

class GameStateCompileTest : public ScriptTest
{
protected:
  // Compiles text as statements (or one expression) in the test namespace; gives the
  // instructions' debug texts.
  Texts Compiled(const std::string &text, bool expression = false)
  {
    SourceDoc doc;
    doc._content = text.c_str();
    SourceDocPos at(doc);
    _code.Clear();
    if (expression)
      _state.CompileExpression(doc, at, _code, _space.GetRef());
    else
      _state.Compile(doc, at, _code, false, _space.GetRef());
    _end = at;
    Texts texts;
    for (const Ref<GameInstruction> &instruction : _code)
      texts.emplace_back(instruction->GetDebugText().Text());
    return texts;
  }
  int32_t ErrorOffset() const { return _state.GetCurrentContext()->_errorPos._pos; }

  RefArray<GameInstruction> _code;
  SourceDocPos _end;
};

TEST_F(GameStateCompileTest, TextsGiveInstructionsInPostfixOrder)
{
  const struct
  {
    const char *text;
    Texts code;
  } cases[] = {
      // Priorities 6, 7 and 9: 1 + (2 * (3 ^ 2)); one priority associates to the left.
      {"1 + 2 * 3 ^ 2",
       {"new command", "const 1", "const 2", "const 3", "const 2", "operator ^", "operator *", "operator +"}},
      {"a - b - c", {"new command", "var a", "var b", "operator -", "var c", "operator -"}},
      {"2 * 3 + 4 * 5",
       {"new command", "const 2", "const 3", "operator *", "const 4", "const 5", "operator *", "operator +"}},
      {"a or b and c", {"new command", "var a", "var b", "var c", "operator and", "operator or"}},
      {"a < b == c", {"new command", "var a", "var b", "operator <", "var c", "operator =="}},
      {"(1 + 2) * 3", {"new command", "const 1", "const 2", "operator +", "const 3", "operator *"}},
      // A unary function takes exactly the operand that follows.
      {"sin x + 1", {"new command", "var x", "function sin", "const 1", "operator +"}},
      {"-x ^ 2", {"new command", "var x", "function -", "const 2", "operator ^"}},
      {"- - 5", {"new command", "const 5", "function -", "function -"}},
      {"Sin X", {"new command", "var x", "function sin"}},
      {"a<-1", {"new command", "var a", "const 1", "function -", "operator <"}},
      {"a AND b", {"new command", "var a", "var b", "operator and"}},
      // Assignments.
      {"a = 1 + 2 * x; y",
       {"new command", "const 1", "const 2", "var x", "operator *", "operator +", "a = ...", "new command",
        "var y"}},
      {"local _x = 1", {"new command", "const 1", "_x = ... (local)"}},
      {"LOCAL  _X=1", {"new command", "const 1", "_x = ... (local)"}},
      {"local = 5", {"new command", "const 5", "local = ..."}},
      {"local_x = 5", {"new command", "const 5", "local_x = ..."}},
      {"a == b", {"new command", "var a", "var b", "operator =="}},
      {"x =", {"new command", "x = ..."}},
      {"5 = 3", {"new command", "const 3", "5 = ..."}},
      // Literals.
      {"'it''s'", {"new command", "const \"it's\""}},
      {"\"say \"\"hi\"\"\"", {"new command", "const \"say \"hi\"\""}},
      {"\"it's\"", {"new command", "const \"it's\""}},
      {"0x1F", {"new command", "const 31"}},
      {"$1f", {"new command", "const 31"}},
      {"0X1F", {"new command", "const 31"}},
      {".5", {"new command", "const 0.5"}},
      {"1e3", {"new command", "const 1000"}},
      {"0xFFFFFFFF", {"new command", "const -1"}},
      {"1e99", {"new command", "const inf"}},
      // Arrays and code blocks.
      {"[]", {"new command", "array (0 items)"}},
      {"[1, [2], 3]", {"new command", "const 1", "const 2", "array (1 items)", "const 3", "array (3 items)"}},
      {"{a}", {"new command", "const {a}"}},
      {"{x = '}'}", {"new command", "const {x = '}'}"}},
      {"{ {1}; }", {"new command", "const { {1}; }"}},
      // Statements.
      {"", {}},
      {";", {}},
      {"a;;", {"new command", "var a"}},
      {"a, b", {"new command", "var a", "new command", "var b"}},
      {"  a ;  ", {"new command", "var a"}},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(Compiled(c.text), c.code) << c.text;
    EXPECT_EQ(_state.GetError(), EvalOK) << c.text;
  }
  EXPECT_TRUE(_capture.Reports().empty());
}

TEST_F(GameStateCompileTest, CompileErrorsWithCodeAndPosition)
{
  const struct
  {
    const char *text;
    int32_t error;
    int32_t offset;
  } cases[] = {
      {"1 +", EvalNum, 3},
      {"1 +;", EvalNum, 3},
      {"1 + ;", EvalNum, 4},
      {"#", EvalNum, 0},
      {"= 5", EvalBadVar, 0},
      {"(1", EvalCloseB, 2},
      {"[1,]", EvalOpenBrackets, 3},
      {"[1 2]", EvalCloseBrackets, 3},
      {"}", EvalOpenBraces, 0},
      {"{a", EvalCloseBraces, 1},
      {"a b", EvalSemicolon, 2},
      {"local _x", EvalSemicolon, 6},
      {"a far b", EvalSemicolon, 2},
      {"a = = b", EvalNum, 4},
      {"\"abc", EvalQuote, 0},
      {"x = 'abc", EvalSingleQuote, 4},
      {")", EvalUnexpectedCloseB, 0},
      {"0xG", EvalNum, 0},
      {"x = 1 2", EvalSemicolon, 6},
  };
  for (const auto &c : cases)
  {
    _capture.Clear();
    Compiled(c.text);
    EXPECT_EQ(_state.GetError(), c.error) << c.text;
    EXPECT_EQ(ErrorOffset(), c.offset) << c.text;
    EXPECT_EQ(_state.GetErrorOffset(c.text), c.offset) << c.text;
    EXPECT_EQ(ErrorLines().size(), 1u) << c.text << ": reported once";
  }
  EXPECT_EQ(_state.GetErrorOffset("another text"), 0);
}

TEST_F(GameStateCompileTest, ABlockReportsItsOwnErrorOnce)
{
  Compiled("x = {a b}; y");
  EXPECT_EQ(_state.GetError(), EvalHandled) << "the enclosing compilation stops without a second report";
  EXPECT_EQ(ErrorLines(), Texts{"Missing ;"});
  EXPECT_EQ(_state.GetContextCount(), 1);
}

TEST_F(GameStateCompileTest, CheckOnlyRefusesCommasAndReportsNothing)
{
  _state.GetCurrentContext()->_checkOnly = true;
  Compiled("a, b");
  EXPECT_EQ(_state.GetError(), EvalSemicolon);
  EXPECT_EQ(ErrorOffset(), 1);
  EXPECT_TRUE(_capture.Reports().empty());
  _state.GetCurrentContext()->_checkOnly = false;
}

TEST_F(GameStateCompileTest, AGlobalVariableHidesAFunctionOfTheSameName)
{
  EXPECT_EQ(Compiled("sin x"), (Texts{"new command", "var x", "function sin"}));
  _space->VarSet("sin", GameValue(1.0f), false);
  Compiled("sin x");
  EXPECT_EQ(_state.GetError(), EvalSemicolon);
  EXPECT_EQ(ErrorOffset(), 4);
}

TEST_F(GameStateCompileTest, WithoutANamespaceNamesCannotCompile)
{
  _state.SetUseDefaultNamespace(false);
  SourceDoc doc;
  doc._content = "1 + a";
  SourceDocPos at(doc);
  _state.Compile(doc, at, _code, false, nullptr);
  EXPECT_EQ(_state.GetError(), EvalNamespace);
  EXPECT_EQ(ErrorOffset(), 4);
  EXPECT_EQ(_capture.Logs(), Texts{"Global namespace not passed during: 1 + a"});

  // With the default namespace allowed it is used, and the current namespace comes back.
  _state.SetUseDefaultNamespace(true);
  at = SourceDocPos(doc);
  _state.Compile(doc, at, _code, false, nullptr);
  EXPECT_EQ(_state.GetError(), EvalOK);
  EXPECT_EQ(_state.GetGlobalNamespace(), nullptr);
}

TEST_F(GameStateCompileTest, ExpressionsIgnoreWhatFollows)
{
  EXPECT_EQ(Compiled("a b", true), Texts{"var a"});
  EXPECT_EQ(_state.GetError(), EvalOK);
  EXPECT_EQ(Compiled("", true), Texts{});
  EXPECT_EQ(_state.GetError(), EvalOK);
  Compiled("  ", true);
  EXPECT_EQ(_state.GetError(), EvalNum);
}

TEST_F(GameStateCompileTest, BlocksEndAtTheirBraceAndPositionsStayInTheText)
{
  SourceDoc doc;
  doc._content = "a; b } c";
  SourceDocPos at(doc);
  _state.Compile(doc, at, _code, true, _space.GetRef());
  EXPECT_EQ(_state.GetError(), EvalOK);
  EXPECT_EQ(_code.Size(), 4);
  EXPECT_EQ(at._pos, 6) << "after the closing brace";

  // A block's instructions carry positions in the enclosing text.
  Compiled("x = {\n  y}");
  ASSERT_EQ(_code.Size(), 3);
  const GameValue &block = static_cast<GameInstructionConst *>(_code[1].GetRef())->_value;
  const GameInstruction *y = static_cast<GameDataCode *>(block.GetData())->GetCode()[1].GetRef();
  EXPECT_EQ(y->_position._pos, 8);
  EXPECT_EQ(y->_position._sourceLine, 2);
  EXPECT_STREQ(block.GetString().Text(), "\n  y");
}

TEST_F(GameStateCompileTest, LineMarkersPlaceLaterPositions)
{
  Compiled("a;\n#line 10 \"a.sqf\"\nb;\nc d");
  EXPECT_EQ(_state.GetError(), EvalSemicolon);
  const SourceDocPos &error = _state.GetCurrentContext()->_errorPos;
  EXPECT_STREQ(error._sourceFile.Text(), "a.sqf");
  EXPECT_EQ(error._sourceLine, 11);
  EXPECT_EQ(_capture.Reports().back(), "File a.sqf, line 11");
  ASSERT_GE(_code.Size(), 4);
  EXPECT_EQ(_code[3]->_position._sourceLine, 10) << "b";
  EXPECT_EQ(_code[1]->_position._sourceLine, 1) << "a";

  // A string counts its lines too.
  Compiled("x = 'one\ntwo'; y z");
  EXPECT_EQ(_state.GetCurrentContext()->_errorPos._sourceLine, 2);
}

TEST_F(GameStateCompileTest, DeepNestingIsACompileError)
{
  const struct
  {
    const char *what;
    std::string text;
  } cases[] = {
      {"parentheses", std::string(100000, '(') + "1" + std::string(100000, ')')},
      {"brackets", std::string(100000, '[') + std::string(100000, ']')},
      {"braces", std::string(100000, '{') + std::string(100000, '}')},
      {"unclosed braces", std::string(100000, '{')},
      {"unary functions", std::string(100000, '-') + "1"},
  };
  for (const auto &c : cases)
  {
    _capture.Clear();
    Compiled(c.text);
    EXPECT_NE(_state.GetError(), EvalOK) << c.what;
    EXPECT_LE(ErrorLines().size(), 1u) << c.what;
    EXPECT_EQ(_state.GetContextCount(), 1) << c.what;
  }
  // Nesting up to the bound compiles.
  std::string deep = std::string(GameState::MaxCompileDepth - 1, '(') + "1" +
                     std::string(GameState::MaxCompileDepth - 1, ')');
  Compiled(deep);
  EXPECT_EQ(_state.GetError(), EvalOK);
  Compiled("(" + deep + ")");
  EXPECT_EQ(_state.GetError(), EvalStackOverflow);
}

TEST_F(GameStateCompileTest, CodeValuesFromText)
{
  GameDataCode good(&_state, RefString("a = 1; a"), _space.GetRef());
  EXPECT_TRUE(good.IsCompiled());
  EXPECT_EQ(good.GetCode().Size(), 5);
  EXPECT_STREQ(good.GetText().Text(), "{a = 1; a}");

  GameDataCode bad(&_state, RefString("a b"), _space.GetRef());
  EXPECT_FALSE(bad.IsCompiled());
  EXPECT_EQ(bad.GetCode().Size(), 0);
  EXPECT_STREQ(bad.GetString().Text(), "a b") << "the text stays";
  EXPECT_EQ(ErrorLines(), Texts{"Missing ;"}) << "reported once";
  EXPECT_EQ(_state.GetError(), EvalOK) << "the error stayed in the code value's own context";
}

TEST_F(GameStateCompileTest, ValidVariableNames)
{
  const struct
  {
    const char *name;
    bool valid;
  } cases[] = {
      {"abc_1", true}, {"_x", true},   {"Sin", false}, {"sin", false}, {"PI", false}, {"and", false},
      {"1abc", false}, {"a-b", false}, {"", false},    {"x y", false}, {"Xy", true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(_state.IsValidVariableName(c.name), c.valid) << c.name;
  EXPECT_FALSE(_state.IsValidVariableName(nullptr));
}

} // namespace
} // namespace script_test
