// The "animations" kind of the content generator: the keyframe files of the sample
// character (skeleton SampleMan: pelvis, spine, head, leftleg, rightleg). Standing and
// walking are raw files written by the raw-file writer the tests use; crouching is the
// same writer's bytes read into an animation and written binarized by the animation's own
// writer, so the sample holds all the forms a moves type meets.
#include "tools/MakeAnimations.h"

#include "animation/AnimationRT.h"
#include "config/ParamFile.h"
#include "files/QIStream.h"
#include "tests/support/ConfigText.h"
#include "tests/support/RtmWriter.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace MakeAnimationsTool
{

// The sample character's bones in the order of its skeleton class.
const char *const SampleBones[] = {"pelvis", "spine", "head", "leftleg", "rightleg"};

// The model-space transforms of the five bones: the pelvis at height pelvisY, the legs
// turned about the aside axis by swing radians in opposite directions.
std::vector<std::array<float, 12>> SamplePose(float pelvisY, float swing)
{
  float c = std::cos(swing), s = std::sin(swing);
  // A turn about x: up (0, c, s), direction (0, -s, c).
  std::array<float, 12> left = {1, 0, 0, 0, c, s, 0, -s, c, 0.15f, pelvisY - 0.1f, 0};
  std::array<float, 12> right = {1, 0, 0, 0, c, -s, 0, s, c, -0.15f, pelvisY - 0.1f, 0};
  return {RtmIdentity(0, pelvisY, 0), RtmIdentity(0, pelvisY + 0.3f, 0), RtmIdentity(0, pelvisY + 0.6f, 0), left,
          right};
}

RtmRawFile SampleFile(int phases, float step, float pelvisY, float swing)
{
  RtmRawFile file;
  file._step[2] = step;
  file._boneNames.assign(std::begin(SampleBones), std::end(SampleBones));
  for (int i = 0; i < phases; i++)
  {
    float t = float(i) / float(phases - 1);
    // One swing back and forth over the cycle; the closing phase repeats the first.
    file._phases.push_back(RtmRawPhase{t, SamplePose(pelvisY, swing * std::sin(6.2831853f * t))});
  }
  return file;
}

// The raw bytes of file read over the sample skeleton and written binarized as name in
// the current folder.
bool WriteBinarized(const char *name, const RtmRawFile &file)
{
  Ref<SkeletonSource> source = SampleSkeletonSource();
  if (!source)
    return false;
  Ref<Skeleton> skeleton = new Skeleton();
  skeleton->SetSource(source.GetRef());
  std::string bytes = RtmRawBytes(file);
  QIStrStream in(bytes.data(), bytes.size());
  Ref<AnimationRT> animation = new AnimationRT();
  animation->LoadRTM(in, *skeleton, name, false);
  if (animation->_nPhases != int32_t(file._phases.size()) || animation->BoneCount() != skeleton->NBones())
  {
    std::fprintf(stderr, "vexa_make_content: cannot read back the phases of %s\n", name);
    return false;
  }
  return animation->SaveBin(*skeleton, name);
}

} // namespace MakeAnimationsTool

Ref<SkeletonSource> SampleSkeletonSource()
{
  std::string text = "class CfgSkeletons { class SampleMan { skeletonInherit = \"\"; isDiscrete = 0; "
                     "skeletonBones[] = {\"pelvis\", \"\", \"spine\", \"pelvis\", \"head\", \"spine\", "
                     "\"leftleg\", \"pelvis\", \"rightleg\", \"pelvis\"}; }; };";
  ParamFile config;
  if (ParseConfigText(config, text) != 0)
    return nullptr;
  return new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("SampleMan"));
}

bool MakeAnimations(const std::filesystem::path &folder)
{
  using namespace MakeAnimationsTool;
  bool ok = WriteContentFile(folder / "stand.rtm", RtmRawBytes(SampleFile(2, 0, 1.0f, 0)));
  // Five phases: opened with phase 0 only, the rest loaded when the move preloads it.
  ok = WriteContentFile(folder / "walk.rtm", RtmRawBytes(SampleFile(5, 1.2f, 1.0f, 0.35f))) && ok;
  // The animation writer takes names in the program's form, which lower-cases them on the
  // way to the disk: it writes into the current folder, which is the output folder.
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(folder.c_str()) != 0)
  {
    std::fprintf(stderr, "vexa_make_content: cannot enter %s\n", folder.c_str());
    return false;
  }
  ok = WriteBinarized("crouch.rtm", SampleFile(3, 0, 0.6f, 0.2f)) && ok;
  return chdir(previous) == 0 && ok;
}

bool WriteContentFile(const std::filesystem::path &path, const std::string &bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out)
  {
    std::fprintf(stderr, "vexa_make_content: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}
