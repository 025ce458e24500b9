// The message types whose formats objects and entities, AI-capable entities, shots, mines,
// magazines, supply and effects define: installed into the message registry before it is built.
// Stand-in: apart from magazines (type 110) and weapons states (type 167) their data classes
// do not exist yet, so each of those formats is the common head of replicated objects' messages.
#pragma once

// Installs the rows of these message types.
void InstallObjectMessageTypes();
