// The folder of the current mission, whose string table and description the displays read.
// Stand-in: no mission folder is kept or read yet; the description and the briefing file
// are only what was set.
#pragma once

#include "core/RefString.h"

class ParamFile;

// Forgets the current mission folder: its description and briefing file.
void ForgetCurrentMissionFolder();
// The current mission's "description.ext" (empty when none is loaded).
ParamFile &GetCurrentMissionDescription();
// The current mission's briefing file, or empty when it has none.
RefString GetMissionBriefingFile();
void SetMissionBriefingFile(const RefString &file);
