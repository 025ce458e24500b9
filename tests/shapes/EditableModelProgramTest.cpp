// An editable model in the whole program: added to the sample world with its own class,
// it loads while the server starts without warnings; saved binarized it reads back with
// the same levels and shape-wide values.
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/EditableModelBuilder.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UdpPorts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace EditableModelProgramTestFile
{
namespace fs = std::filesystem;

// A closed tetrahedron level of the resolution.
EditableModel::Level Tetrahedron(float resolution, float size)
{
  EditableModel::Level level;
  level.resolution = resolution;
  level.AddPoint(0, 0, 0);
  level.AddPoint(size, 0, 0);
  level.AddPoint(0, 0, size);
  level.AddPoint(0, size, 0);
  level.AddNormal(0, 1, 0);
  level.AddFace({0, 1, 2});
  level.AddFace({0, 3, 1});
  level.AddFace({1, 3, 2});
  level.AddFace({2, 3, 0});
  // A sample texture and coordinates that map no face to a line.
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0.3f, 0.6f}};
  for (EditableModel::Face &face : level.faces)
  {
    face.texture = "bin\\textures\\half.paa";
    for (EditableModel::Slot &slot : face.slots)
      slot.u = uv[slot.point][0], slot.v = uv[slot.point][1];
  }
  return level;
}

// A model of two visual levels, a geometry level with one component, and a shadow volume.
EditableModel::File SampleEditableModel()
{
  EditableModel::File file;
  file.levels.push_back(Tetrahedron(1, 4));
  file.levels.push_back(Tetrahedron(2, 4));
  EditableModel::Level geometry = Tetrahedron(1e13f, 4);
  geometry.AddSelection("component01", {1, 1, 1, 1}, {1, 1, 1, 1});
  geometry.AddProperty("map", "house");
  geometry.AddProperty("armor", "50");
  geometry.AddMass({10, 10, 10, 10});
  file.levels.push_back(geometry);
  file.levels.push_back(Tetrahedron(10000, 4));
  return file;
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

void AppendText(const std::string &path, const std::string &text)
{
  std::ofstream out(path, std::ios::app);
  out << text;
}

} // namespace EditableModelProgramTestFile

using namespace EditableModelProgramTestFile;

TEST(EditableModelProgram, LoadsAtStartUpWithoutWarnings)
{
  TempFolder folder;
  const std::string build = VEXA_BINARY_DIR;
  fs::copy(build + "/content", ".", fs::copy_options::recursive);
  // The world bank again, with the editable model, its class and its preload entry.
  fs::create_directories("world");
  fs::copy(std::string(VEXA_SOURCE_DIR) + "/content/sample/addons/sample_world", "world",
           fs::copy_options::recursive);
  ASSERT_EQ(std::system((build + "/tools/vexa_make_content models world").c_str()), 0);
  WriteFile("world/editable.p3d", SampleEditableModel().Bytes());
  std::string config;
  {
    std::ifstream in("world/model.cfg");
    config.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  size_t tree = config.find("class tree: Default {};");
  ASSERT_NE(tree, std::string::npos);
  config.insert(tree, "class editable: Default { properties[] = {\"class\", \"house\"}; };\n  ");
  {
    std::ofstream out("world/model.cfg", std::ios::trunc);
    out << config;
  }
  AppendText("world/config.cpp", "\nclass SampleWorldModels { editable = \"sample\\world\\editable\"; };\n"
                                 "class PreloadTextures { class SampleWorldModels { editable = \"@*\"; }; };\n");
  ASSERT_EQ(std::system((build + "/tools/vexa_pack_banks world sample/addons/sample_world.pbo 'sample\\world'").c_str()),
            0);

  int port = FreeUdpPort();
  ServerProcess server({"-mod=Sample", "-config=server.cfg", "-port=" + std::to_string(port)});
  ASSERT_GT(server.Pid(), 0);
  EXPECT_EQ(server.StopOnceListening(port), 0) << server.Stdout() << server.Stderr();
  std::string err = server.Stderr();
  for (const char *line : {"Cannot open object", "editable", "Warning", "Error"})
    EXPECT_EQ(err.find(line), std::string::npos) << line << "\n" << err;
}

TEST(EditableModelProgram, SavedBinarizedReadsBackTheSame)
{
  CaptureAppFrame frame;
  TempFolder folder;
  std::vector<uint8_t> bytes = SampleEditableModel().Bytes();
  QIStrStream in(bytes.data(), bytes.size());
  Ref<LODShapeWithShadow> editable(new LODShapeWithShadow());
  ASSERT_TRUE(editable->LoadFromStream(in, RefString("editable.p3d"), false, 55, nullptr));
  ASSERT_EQ(editable->NLevels(), 5); // the shadow-buffer level made from the shadow volume
  ASSERT_TRUE(editable->SaveBinarized("saved.p3d"));

  Ref<LODShapeWithShadow> read(new LODShapeWithShadow());
  ASSERT_TRUE(read->LoadFromFile("saved.p3d", false));
  ASSERT_EQ(read->NLevels(), editable->NLevels());
  for (int32_t i = 0; i < read->NLevels(); i++)
  {
    EXPECT_EQ(read->Resolution(i), editable->Resolution(i)) << i;
    ASSERT_TRUE(read->LevelRef(i)) << i;
    read->LevelRef(i)->Lock();
    EXPECT_EQ(read->LevelRef(i)->NFaces(), editable->Level(i)->NFaces()) << i;
    read->LevelRef(i)->Unlock();
  }
  EXPECT_EQ(read->_geometryLevel, editable->_geometryLevel);
  EXPECT_EQ(read->_shadowVolumeLevel, editable->_shadowVolumeLevel);
  EXPECT_EQ(read->_shadowBufferLevel, editable->_shadowBufferLevel);
  EXPECT_EQ(read->_sbSource, editable->_sbSource);
  EXPECT_EQ(read->_mapType, editable->_mapType);
  EXPECT_EQ(read->_special, editable->_special);
  EXPECT_FLOAT_EQ(read->BoundingSphere(), editable->BoundingSphere());
  EXPECT_FLOAT_EQ(read->_mass, editable->_mass);
  EXPECT_FLOAT_EQ(read->_armor, 50);
  EXPECT_EQ(read->_geomComponents->Size(), 1);
  for (int32_t c = 0; c < 2; c++)
  {
    EXPECT_FLOAT_EQ(read->_minMax[c].x, editable->_minMax[c].x);
    EXPECT_FLOAT_EQ(read->_minMax[c].y, editable->_minMax[c].y);
  }
  EXPECT_TRUE(frame.Fatals().empty());
}
