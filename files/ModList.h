// The list of mod folders: folder names separated by ";", beginning with the default
// content folder "DQ"; the option "mod=" appends to it and the bank opening walks it.
// Stand-in: the list and its walk; FindFileInModFolders and the default extensions are not here yet.
#pragma once

#include "core/RefString.h"

// A callback of the walks: (folder, context) -> stop. The root folder is passed as "".
using ModFolderCallback = bool (*)(const char *folder, void *context);

// The mod list (empty when the list is empty).
RefString GetModList();
// Appends text: the list becomes list, ";" and text, or text alone when the list is empty.
void AppendModList(const char *text);
// Sets the list (the start value is "DQ"; for tests).
void SetModList(const char *list);
// Calls callback with each folder of the list, last first (an empty element as ""), then
// once with "" for the root folder. Stops at the first call that answers true and answers
// true; otherwise answers the last call's result. Works on a copy of the list, so a
// callback may change it.
bool ForEachModFolder(ModFolderCallback callback, void *context);
