// The message types whose formats transports, turrets, ground vehicles, aircraft, triggers,
// flags, birds, ships and doors define: installed into the message registry before it is built.
// Stand-in: their data classes do not exist yet, so each format is the common head of
// replicated objects' messages.
#pragma once

// Installs the rows of these message types.
void InstallVehicleMessageTypes();
