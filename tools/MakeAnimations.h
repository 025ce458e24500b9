// The "animations" kind of the content generator: the keyframe files of the sample
// character, raw and binarized.
#pragma once

#include <filesystem>

// Writes the sample's animation files into folder; false when one could not be made.
bool MakeAnimations(const std::filesystem::path &folder);
