// Paths the operator gave on the command line or in the parameter file (the server config,
// the settings file). They are read as given, absolute or relative to the working folder:
// the content-path check, which guards paths from content, saves and the network, does not
// apply to them. The line between the two is where a path came from, so only the exact
// names registered here pass.
#pragma once

// Registers a path the operator gave (null or empty is ignored); it keeps its letter case
// on the way to the disk. Paths are compared in their converted form, as they reach it.
void AddOperatorPath(const char *path);
// Whether path is one the operator gave.
bool IsOperatorPath(const char *path);
// Forgets every registered path (tests).
void ClearOperatorPaths();
