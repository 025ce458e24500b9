// The "animations" kind of the content generator: the keyframe files of the sample
// character, raw and binarized.
#pragma once

#include "animation/Skeleton.h"

#include <filesystem>
#include <string>

// Writes the sample's animation files into folder; false when one could not be made.
bool MakeAnimations(const std::filesystem::path &folder);

// The sample character's skeleton SampleMan (pelvis; spine and head above it; the two legs
// below it), read from the same bone list as the sample core config's; null when its text
// does not parse.
Ref<SkeletonSource> SampleSkeletonSource();

// Writes bytes to path (replacing it); false, with a line on stderr, when it could not.
bool WriteContentFile(const std::filesystem::path &path, const std::string &bytes);
