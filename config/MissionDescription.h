// The description file (description.ext) of the current mission as a loaded config whose
// entries ("respawnDialog" and the others) are looked up by name.
// Stand-in: an empty config until a mission loads its file.
#pragma once

class ParamFile;

// The description of the current mission.
ParamFile &GetMissionDescription();
