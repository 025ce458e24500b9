// Fuzz target for texture names from content: the bytes are a texture name (up to the first
// NUL) that goes through the choice of its texture-source factory, its classification, the
// frame-number split of numbered series and the surface search of a bank with wildcard and
// file-name patterns; a newline splits the bytes into a text and a pattern matched directly.
#include "app/engine/TextBankDummy.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"
#include "tests/support/ConfigText.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"
#include "textures/AnimatedTexture.h"
#include "textures/TextureSource.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace TextureNamesFuzz
{

// A bank with a wildcard pattern, a file-name pattern with "*", one with six "?" and the
// "default" fallback.
TextBankDummy &Bank()
{
  static TextBankDummy *bank = [] {
    ParseConfigText(GetGameConfig(),
                    "class CfgSurfaces {"
                    " class a { pattern = \"*GR?SS*\"; rough = 0; dust = 0; soundEnviron = \"\"; impact = \"\"; isWater = 0; };"
                    " class b { files = \"rock_*\"; rough = 0; dust = 0; soundEnviron = \"\"; impact = \"\"; isWater = 0; };"
                    " class c { files = \"sand??????\"; rough = 0; dust = 0; soundEnviron = \"\"; impact = \"\"; isWater = 0; };"
                    " class d { files = \"default\"; rough = 0; dust = 0; soundEnviron = \"\"; impact = \"\"; isWater = 0; };"
                    "};");
    TextBankDummy *made = new TextBankDummy();
    made->LoadSurfaces();
    return made;
  }();
  return *bank;
}

} // namespace TextureNamesFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size > 1024)
    return 0;
  std::string name(reinterpret_cast<const char *>(data), size);
  name = name.c_str();
  const char *text = name.c_str();

  SelectTextureSourceFactory(text);
  ClassifyTextureName(text);

  int32_t prefixLength = -1, number = -1, suffixStart = -1;
  bool numbered = SplitAnimationName(text, prefixLength, number, suffixStart);
  FuzzCheck(numbered == (AnimationFrameNumber(text) >= 0));
  if (numbered)
  {
    FuzzCheck(number >= 0);
    FuzzCheck(prefixLength > 0 && size_t(prefixLength) <= name.size());
    FuzzCheck(suffixStart >= prefixLength - 1 && size_t(suffixStart) < name.size());
    FuzzCheck(text[prefixLength - 1] == '.' && text[suffixStart] == '.');
  }

  TextBankDummy &bank = TextureNamesFuzz::Bank();
  FuzzCheck(bank.FindSurface(text) != nullptr);

  size_t newline = name.find('\n');
  if (newline != std::string::npos)
  {
    std::string first = name.substr(0, newline), second = name.substr(newline + 1);
    bool file = MatchFilePattern(first.c_str(), second.c_str());
    MatchWildcard(first.c_str(), second.c_str());
    FuzzCheck(!file || second.find_first_of("*?") != std::string::npos || first == second);
  }
  return 0;
}
