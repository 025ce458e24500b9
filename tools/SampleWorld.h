// The content generator's sample world: the terrain "flatland.wrp" of the sample world
// addon, made through the landscape and its world file writer.
#pragma once

#include <filesystem>

// Writes folder/flatland.wrp; false (with a line on standard error) when it cannot.
bool MakeSampleWorld(const std::filesystem::path &folder);
