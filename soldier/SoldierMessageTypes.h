// The message types whose formats persons and soldiers define: installed into the message registry before it is built.
// Stand-in: their data classes do not exist yet, so each format is the common head of
// replicated objects' messages.
#pragma once

// Installs the rows of these message types.
void InstallSoldierMessageTypes();
