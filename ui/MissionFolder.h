// The folder of the current mission, whose string table and description the displays read.
// Stand-in: no mission folder is kept yet.
#pragma once

// Forgets the current mission folder.
void ForgetCurrentMissionFolder();
