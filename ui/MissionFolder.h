// The folder of the current mission, whose string table and description the displays read
// and in which script names are looked up first.
// Stand-in: the folder is only kept; nothing loads the string table or description yet.
#pragma once

#include "core/RefString.h"

// Forgets the current mission folder.
void ForgetCurrentMissionFolder();
// Sets the current mission folder (program form, ending with "\"; empty for none).
void SetCurrentMissionFolder(const char *folder);
// The current mission folder; empty when there is none.
const RefString &GetCurrentMissionFolder();
