// The list of mod folders that content comes from ("DQ;mymod"), the two walks over it,
// the lookup of a file in the folders, and the helpers that complete a content file name
// with its default extension.
#pragma once

#include "core/RefString.h"

// A mod-folder walk callback: the folder (empty for the root folder) and the caller's
// context; answering true stops the walk.
using ModFolderCallback = bool (*)(const char *folder, void *context);

// The mod list: folder names separated by ";", "DQ" at start. Folder names are kept as
// given (no trimming, no change of case).
RefString GetModList();
// Appends text to the list, behind a ";" when the list is not empty. The start-up calls
// it with every "mod=" value.
void AppendModList(const char *text);
// Replaces the whole list (the start-up's reset and tests).
void SetModList(const RefString &list);

// Calls callback with each element of the list, last first, then once with the root
// folder ""; an empty element is passed as "" too. Stops at the first call that answers
// true and answers true; otherwise answers the final call's result. Walks a private copy,
// so callbacks may change the list.
bool ForEachModFolder(ModFolderCallback callback, void *context);
// The same walk with the first element first; the root folder is called only when no
// element answered true, and its answer is the result. Callbacks must not change the list.
bool ForEachModFolderInOrder(ModFolderCallback callback, void *context);

// The name completed with AddDefaultExtension and, unless it begins with "\", prefixed by
// the first mod folder (in list order) under which FileExists finds it; without such a
// folder the completed name alone.
RefString FindFileInModFolders(const char *name, const char *extension);

// Completes a content file name: "" stays "", a name beginning with "#" (a procedural
// texture) is returned unchanged; otherwise one leading "\" is dropped, the name is cut to
// 255 characters, the extension is appended (within 255 characters in all) when the last
// path part holds no ".", and the result is lower-cased.
RefString AddDefaultExtension(const char *name, const char *extension);

// AddDefaultExtension with ".paa" (textures).
RefString GetTextureFileName(const char *name);
// AddDefaultExtension with ".rtm" (animations).
RefString GetAnimationFileName(const char *name);
// AddDefaultExtension with ".p3d" (models).
RefString GetShapeFileName(const char *name);
// AddDefaultExtension with ".wss" (packed sound waves).
RefString GetSoundFileName(const char *name);
