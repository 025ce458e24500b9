// Test helper for the material suites: the engine fixture (temporary folder, file server,
// engine with its texture bank, empty core config) with captured report lines, the process's
// material bank emptied after each test, definitions parsed from config text, and a texture
// that records the hints materials give it.
#pragma once

#include "app/engine/TextureDummy.h"
#include "config/GameConfig.h"
#include "tests/app/EngineFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "textures/TexMaterial.h"
#include "textures/TexMaterialBank.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class MaterialFixture : public EngineFixture
{
protected:
  void TearDown() override
  {
    GTexMaterialBank().ReleaseIdle();
    EngineFixture::TearDown();
  }
  // A material read from the definition text (the root class of a file).
  Ref<TexMaterial> FromText(const std::string &text)
  {
    ParamFile file;
    EXPECT_EQ(ParseConfigText(file, text), 0) << text;
    return Ref<TexMaterial>(new TexMaterial(static_cast<ParamEntry &>(file)));
  }
  // Sets the core config.
  static void CoreConfig(const std::string &text) { ASSERT_EQ(ParseConfigText(GetGameConfig(), text), 0); }
  // The name of a stage's texture, "" for none.
  static std::string StageTexture(const TexMaterial &material, int32_t i)
  {
    Texture *texture = material._stage[i]._texture.GetRef();
    return texture ? texture->GetName().Text() : "";
  }

  CaptureAppFrame _frame;
};

// A texture that records the hints it is given and answers a set pixel format.
class MaterialHintTexture : public TextureDummy
{
public:
  explicit MaterialHintTexture(const char *name, int32_t format = 6)
  {
    SetName(InternedString(name));
    _format = format;
  }
  void SetUsageType(int32_t kind) override { _usage = kind; }
  void SetUVIndependent(int32_t independent) override { _uvIndependent = independent; }
  void LoadHeaders() override { _headers++; }
  void MarkUsed() override { _marked++; }
  int32_t GetFormat() override { return _format; }
  bool HeadersLoaded() override { return _headersKnown; }
  bool RequestAllLevels(bool keep) override { return (void)keep, _allLevelsReady; }
  bool PrepareForArea(float areaFactor, float texArea, int32_t stageFlag, float *readiness) override
  {
    _prepared.push_back({areaFactor, texArea, stageFlag});
    if (!_ready && readiness)
      *readiness = 0;
    return _ready;
  }

  struct Prepared
  {
    float _factor, _area;
    int32_t _flag;
  };
  int32_t _format;
  int32_t _usage = 0;
  int32_t _uvIndependent = 0;
  int32_t _headers = 0;
  int32_t _marked = 0;
  bool _headersKnown = true;
  bool _allLevelsReady = true;
  bool _ready = true;
  std::vector<Prepared> _prepared;
};
