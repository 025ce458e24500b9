// The engine that draws nothing: loading a font file of 2,000 glyphs (file pages warm in
// the file server, glyph textures found in the bank), the texture bank's Load of a name
// it already holds among 1 to 1,000 live textures, and the header query of a texture
// whose file is missing, with the failure remembered and with the open banks changing
// every time; and the width of a 100-character UTF-8 text in that font.
#include "app/engine/EngineDummy.h"
#include "app/engine/Font.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "files/BankList.h"
#include "textures/AbstractTextBank.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Runs the benchmark body inside a folder of its own with an engine installed.
class EngineBenchScope
{
public:
  EngineBenchScope()
  {
    _previous = std::filesystem::current_path();
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "vexa-engine-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    GEngine = CreateEngine();
  }
  ~EngineBenchScope()
  {
    delete GEngine;
    GEngine = nullptr;
    std::filesystem::current_path(_previous);
  }

private:
  std::filesystem::path _previous;
};

void PutU16(std::string &bytes, uint32_t v)
{
  bytes.push_back(char(v & 0xFF));
  bytes.push_back(char((v >> 8) & 0xFF));
}

// A version-0x101 font of 2,000 glyphs on 8 texture pages.
void WriteBenchFont()
{
  std::string bytes = "JQFo";
  bytes += std::string("\x01\x01\x00\x00", 4);
  for (uint32_t i = 0; i < 2000; i++)
  {
    PutU16(bytes, i);              // code - 32
    PutU16(bytes, i % 8);          // page
    PutU16(bytes, (i * 13) % 512); // x
    PutU16(bytes, (i * 7) % 512);  // y
    PutU16(bytes, 6 + i % 9);      // width
    PutU16(bytes, 10 + i % 5);     // height
    PutU16(bytes, 7 + i % 9);      // advance
  }
  std::ofstream("benchfont.fxy", std::ios::binary) << bytes;
}

void BM_LoadFont2000Glyphs(benchmark::State &state)
{
  EngineBenchScope scope;
  WriteBenchFont();
  for (auto _ : state)
  {
    Ref<FontWithSize> font(new FontWithSize());
    font->Load("benchfont");
    benchmark::DoNotOptimize(font->GetHeight());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2000);
}
BENCHMARK(BM_LoadFont2000Glyphs)->Unit(benchmark::kMicrosecond);

void BM_TextBankLoadHeldName(benchmark::State &state)
{
  EngineBenchScope scope;
  std::vector<Ref<Texture>> held;
  std::vector<InternedString> names;
  for (int64_t i = 0; i < state.range(0); i++)
  {
    names.push_back(InternedString(("data\\held" + std::to_string(i) + ".paa").c_str()));
    held.push_back(LoadTexture(names.back()));
  }
  const InternedString &last = names.back(); // the end of the list: the longest search
  AbstractTextBank *bank = GEngine->TextBank();
  for (auto _ : state)
    benchmark::DoNotOptimize(bank->Load(last, false));
}
BENCHMARK(BM_TextBankLoadHeldName)->Arg(1)->Arg(100)->Arg(1000);

void BM_MissingTextureQuery(benchmark::State &state)
{
  EngineBenchScope scope;
  Ref<Texture> texture = LoadTexture(InternedString("data\\missing_co.paa"));
  bool banksChange = state.range(0) != 0;
  for (auto _ : state)
  {
    if (banksChange)
      GBankList.Clear(); // a new bank set: the file is looked for again
    benchmark::DoNotOptimize(texture->GetWidth());
  }
}
BENCHMARK(BM_MissingTextureQuery)->ArgName("banksChange")->Arg(0)->Arg(1);


// 100 code points of UTF-8: ASCII letters and spaces with two-byte letters between.
std::string BenchText()
{
  const char *const pieces[] = {"Vexa", " ", "\xC3\xA9", "\xCE\xA9", "text", " "};
  std::string text;
  int32_t codePoints = 0;
  for (int32_t i = 0; codePoints < 100; i = (i + 1) % 6)
  {
    for (const char *p = pieces[i]; *p && codePoints < 100; p++)
    {
      text += *p;
      if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
        codePoints++;
    }
  }
  return text;
}

void BM_GetTextWidth100Utf8(benchmark::State &state)
{
  EngineBenchScope scope;
  WriteBenchFont();
  GetGameConfig().Clear();
  GetGameConfig().AddClass("CfgFontFamilies")->AddClass("benchfamily")->AddArray("fonts")->AddValueString("benchfont");
  {
    Ref<Font> font = GEngine->LoadFont("benchfamily", 9);
    // The font's own height on the UI area: the size is snapped.
    TextDrawAttr attr(float(font->GetSize(0)->GetHeight()) / float(GEngine->UIAreaHeight()), font.GetRef(),
                      PackedColor());
    std::string text = BenchText();
    for (auto _ : state)
      benchmark::DoNotOptimize(GEngine->GetTextWidth(attr, text.c_str()));
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
  }
  GetGameConfig().Clear();
}
BENCHMARK(BM_GetTextWidth100Utf8);

} // namespace
