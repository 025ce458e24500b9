// Fuzz target for saved roles: any bytes are read as an archive (binarized when they start
// with the binarized magic, else as config text); one role loads from the root, the role
// list from "PlayerRoles" and a nested public variable from "Nested". Missing entries,
// wrong counts and foreign nested types must fail the load or leave defaults, never crash;
// what loaded saves again.
#include "config/archive/ParamArchiveSave.h"
#include "fuzz/MessageArchiveFuzz.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/PlayerRole.h"
#include "network/formats/VariableMessages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  return RunMessageArchiveFuzz(data, size, [](ParamArchiveLoad &load) {
    PlayerRole role;
    role.Serialize(load);
    PlayerRoles roles;
    SerializePlayerRoles(load, roles, 1);
    Ref<NetworkMessage> nested;
    SerializeNestedMessage(load, "Nested", nested, NMTPublicVariable, 1);
    ParamArchiveSave save(1);
    role.Serialize(save);
    SerializePlayerRoles(save, roles, 1);
    SerializeNestedMessage(save, "Nested", nested, NMTPublicVariable, 1);
  });
}
