// Removal of a folder tree on disk (the network components' temporary folders and the
// folders of players' downloaded files). Symbolic links are removed, never followed.
#pragma once

// Deletes every file and subfolder below path (in the program's path form: backslashes,
// any letter case) and, when removeSelf is set, the folder itself. A symbolic link found
// in the tree is unlinked; its target is left alone. A null, empty or over-long path, or
// one that is not a folder, is refused. Trees deeper than DeleteDirectoryMaxDepth are
// left in place below that depth. True when every removal succeeded.
bool DeleteDirectoryStructure(const char *path, bool removeSelf);

// Folder levels below the given path that DeleteDirectoryStructure descends into.
constexpr int DeleteDirectoryMaxDepth = 64;
