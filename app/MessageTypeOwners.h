// The start-up step that has every subsystem owning message types install its rows into the
// message registry, before the network manager builds it.
#pragma once

// Installs the message-type rows of the network manager, objects, vehicles, soldiers, AI,
// missions, sound and the map.
void InstallMessageTypeOwners();
