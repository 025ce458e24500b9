// Fuzz target for the receiving transfer of message objects: any bytes are decoded as
// received payloads by a component with the full registry, and every decoded message is
// read into a fresh message object of its type (links resolving through a small table of
// objects, landscape ones included), then moved back into fresh data and encoded again.
// Damaged data must give empty links and defaults, never a crash or a sanitizer report.
#include "fuzz/NetworkFuzzInput.h"
#include "mission/ArcadeMarkerInfo.h"
#include "mission/ArcadeWaypointInfo.h"
#include "network/NetworkComponent.h"
#include "network/NetworkObject.h"
#include "network/VehicleInitMessage.h"
#include "network/formats/ChatMessages.h"
#include "network/formats/GroupMessages.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/ObjectMessages.h"
#include "network/formats/PlayerRole.h"
#include "network/formats/SignatureMessages.h"
#include "network/formats/SoundVoiceMessages.h"
#include "network/formats/VariableMessages.h"
#include "network/formats/WeaponMessages.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

// A replicated object with an identity only.
class NetTransferFuzzObject : public NetworkObject
{
public:
  explicit NetTransferFuzzObject(NetworkId id) : _id(id) { AddRef(); } // never released
  NetworkId GetNetworkId() const override { return _id; }

private:
  NetworkId _id;
};

using NetTransferFuzzFactory = std::unique_ptr<NetworkSimpleObject> (*)();
template <class T> std::unique_ptr<NetworkSimpleObject> NetTransferFuzzMake() { return std::make_unique<T>(); }

// The message object class of each type (the first class that answers the type).
struct NetTransferFuzzTable
{
  NetTransferFuzzFactory byType[NMTCount] = {};
  NetTransferFuzzTable()
  {
    static const NetTransferFuzzFactory all[] = {
    NetTransferFuzzMake<ChatMessage>,
    NetTransferFuzzMake<RadioChatMessage>,
    NetTransferFuzzMake<RadioChatWaveMessage>,
    NetTransferFuzzMake<SetSpeakerMessage>,
    NetTransferFuzzMake<MarkerDeleteMessage>,
    NetTransferFuzzMake<KBReactMessage>,
    NetTransferFuzzMake<AskForJoinGroupMessage>,
    NetTransferFuzzMake<DeleteCommandMessage>,
    NetTransferFuzzMake<GroupSynchronizationMessage>,
    NetTransferFuzzMake<AskForCreateUnitMessage>,
    NetTransferFuzzMake<AskForReceiveUnitAnswerMessage>,
    NetTransferFuzzMake<AskForGroupRespawnMessage>,
    NetTransferFuzzMake<GroupRespawnDoneMessage>,
    NetTransferFuzzMake<RevealTargetMessage>,
    NetTransferFuzzMake<WaypointsCopyMessage>,
    NetTransferFuzzMake<HCSetGroupMessage>,
    NetTransferFuzzMake<HCClearGroupsMessage>,
    NetTransferFuzzMake<AskForJoinUnitsMessage>,
    NetTransferFuzzMake<WaypointCreateMessage>,
    NetTransferFuzzMake<WaypointUpdateMessage>,
    NetTransferFuzzMake<WaypointDeleteMessage>,
    NetTransferFuzzMake<HCRemoveGroupMessage>,
    NetTransferFuzzMake<GroupSetUnconsciousLeaderMessage>,
    NetTransferFuzzMake<GroupSelectLeaderMessage>,
    NetTransferFuzzMake<MissionHeaderMessage>,
    NetTransferFuzzMake<PlayerRoleUpdateMessage>,
    NetTransferFuzzMake<SelectPlayerMessage>,
    NetTransferFuzzMake<JoinIntoUnitMessage>,
    NetTransferFuzzMake<SetRoleIndexMessage>,
    NetTransferFuzzMake<VoteMissionMessage>,
    NetTransferFuzzMake<VotingMissionProgressMessage>,
    NetTransferFuzzMake<MissionStatsMessage>,
    NetTransferFuzzMake<AskForTeamSwitchMessage>,
    NetTransferFuzzMake<TeamSwitchResultMessage>,
    NetTransferFuzzMake<FinishTeamSwitchMessage>,
    NetTransferFuzzMake<AskForStatsWriteMessage>,
    NetTransferFuzzMake<TransferFileMessage>,
    NetTransferFuzzMake<CustomFileListMessage>,
    NetTransferFuzzMake<CustomFilesWantedMessage>,
    NetTransferFuzzMake<TransferMissionFileMessage>,
    NetTransferFuzzMake<TransferFileToServerMessage>,
    NetTransferFuzzMake<AttachPersonMessage>,
    NetTransferFuzzMake<AskForDamageMessage>,
    NetTransferFuzzMake<AskForSetDamageMessage>,
    NetTransferFuzzMake<AskForApplyDoDamageMessage>,
    NetTransferFuzzMake<ExplosionDamageEffectsMessage>,
    NetTransferFuzzMake<VehicleDamagedMessage>,
    NetTransferFuzzMake<VehicleDestroyedMessage>,
    NetTransferFuzzMake<StaticObjectDestructedMessage>,
    NetTransferFuzzMake<AskForGetInMessage>,
    NetTransferFuzzMake<AskForGetOutMessage>,
    NetTransferFuzzMake<AskForChangePositionMessage>,
    NetTransferFuzzMake<AskForOrderGetInMessage>,
    NetTransferFuzzMake<AskForAllowGetInMessage>,
    NetTransferFuzzMake<AskForAddImpulseMessage>,
    NetTransferFuzzMake<AskForMoveVectorMessage>,
    NetTransferFuzzMake<AskForMoveMatrixMessage>,
    NetTransferFuzzMake<AskForHideBodyMessage>,
    NetTransferFuzzMake<AskForDeleteVehicleMessage>,
    NetTransferFuzzMake<ChangeOwnerMessage>,
    NetTransferFuzzMake<DeleteObjectMessage>,
    NetTransferFuzzMake<ForceDeleteObjectMessage>,
    NetTransferFuzzMake<SetFlagOwnerMessage>,
    NetTransferFuzzMake<SetFlagCarrierMessage>,
    NetTransferFuzzMake<CancelTakeFlagMessage>,
    NetTransferFuzzMake<ShowTargetMessage>,
    NetTransferFuzzMake<DetectorActivationMessage>,
    NetTransferFuzzMake<AskForActivateMineMessage>,
    NetTransferFuzzMake<AskForInflameFireMessage>,
    NetTransferFuzzMake<AskForAnimationPhaseMessage>,
    NetTransferFuzzMake<IncomingMissileMessage>,
    NetTransferFuzzMake<AskForAirportSetSideMessage>,
    NetTransferFuzzMake<AttachObjectMessage>,
    NetTransferFuzzMake<DetachObjectMessage>,
    NetTransferFuzzMake<DataSignatureAskMessage>,
    NetTransferFuzzMake<HackedDataMessage>,
    NetTransferFuzzMake<FileSignatureAskMessage>,
    NetTransferFuzzMake<IntegrityQuestionMessage>,
    NetTransferFuzzMake<IntegrityAnswerMessage>,
    NetTransferFuzzMake<AcceptedKeyMessage>,
    NetTransferFuzzMake<AdditionalSignedFilesMessage>,
    NetTransferFuzzMake<DataSignatureAnswerMessage>,
    NetTransferFuzzMake<FileSignatureAnswerMessage>,
    NetTransferFuzzMake<PlaySoundMessage>,
    NetTransferFuzzMake<SoundStateMessage>,
    NetTransferFuzzMake<VoiceOnMessage>,
    NetTransferFuzzMake<AskConnectVoiceMessage>,
    NetTransferFuzzMake<ConnectVoiceDirectMessage>,
    NetTransferFuzzMake<ConnectVoiceNatNegMessage>,
    NetTransferFuzzMake<NatNegResultMessage>,
    NetTransferFuzzMake<PublicVariableMessage>,
    NetTransferFuzzMake<TeamMemberSetVariableMessage>,
    NetTransferFuzzMake<ObjectSetVariableMessage>,
    NetTransferFuzzMake<GroupSetVariableMessage>,
    NetTransferFuzzMake<AskForSelectWeaponMessage>,
    NetTransferFuzzMake<AskForAmmoMessage>,
    NetTransferFuzzMake<AskForFireWeaponMessage>,
    NetTransferFuzzMake<FireWeaponMessage>,
    NetTransferFuzzMake<RemoveMagazineCargoMessage>,
    NetTransferFuzzMake<AskWeaponMessage>,
    NetTransferFuzzMake<AskMagazineMessage>,
    NetTransferFuzzMake<ReplaceWeaponMessage>,
    NetTransferFuzzMake<ReturnWeaponMessage>,
    NetTransferFuzzMake<PoolAskMagazineMessage>,
    NetTransferFuzzMake<PoolReturnWeaponMessage>,
    NetTransferFuzzMake<UpdateWeaponsMessage>,
    NetTransferFuzzMake<AddMagazineCargoMessage>,
    NetTransferFuzzMake<ReplaceMagazineMessage>,
    NetTransferFuzzMake<ReturnMagazineMessage>,
    NetTransferFuzzMake<PoolReplaceMagazineMessage>,
    NetTransferFuzzMake<PoolReturnMagazineMessage>,
    NetTransferFuzzMake<AddWeaponCargoMessage>,
    NetTransferFuzzMake<RemoveWeaponCargoMessage>,
    NetTransferFuzzMake<PoolAskWeaponMessage>,
    NetTransferFuzzMake<PoolReplaceWeaponMessage>,
    NetTransferFuzzMake<MarkerCreateMessage>,
    NetTransferFuzzMake<VehicleInitMessage>,
    NetTransferFuzzMake<MissionHeader>,
    NetTransferFuzzMake<PlayerRole>,
    NetTransferFuzzMake<CustomFileInfo>,
    NetTransferFuzzMake<ArcadeMarkerInfo>,
    NetTransferFuzzMake<ArcadeWaypointInfo>,
    NetTransferFuzzMake<ArcadeEffects>,
    };
    for (NetTransferFuzzFactory make : all)
    {
      int32_t type = make()->GetMessageType(NMCCreate);
      if (type >= 0 && type < NMTCount && !byType[type])
        byType[type] = make;
    }
  }
};

// A component that resolves ids of creators 1 and 2 to a few objects and reads every
// decoded message into its message object.
class NetTransferFuzzComponent : public NetworkComponent
{
public:
  NetworkObject *GetObject(const NetworkId &id) override
  {
    static NetTransferFuzzObject *objects[] = {
        new NetTransferFuzzObject({1, 400}), new NetTransferFuzzObject({2, 1}), new NetTransferFuzzObject({2, 2}),
        new NetTransferFuzzObject({3, 7})};
    for (NetTransferFuzzObject *object : objects)
      if (object->GetNetworkId() == id || (id.creator == 1 && object->GetNetworkId().creator == 1 &&
                                           object->GetNetworkId().id == id.id))
        return object;
    return nullptr;
  }
  void OnMessage(int32_t, NetworkMessage *message, int32_t type) override
  {
    static NetTransferFuzzTable table;
    if (!message || type < 0 || type >= NMTCount || !table.byType[type])
      return;
    std::unique_ptr<NetworkSimpleObject> object = table.byType[type]();
    if (ReceiveMsg(*object, *message) != 0)
      return;
    Ref<NetworkMessage> back = CreateNetworkMessage(object->GetMessageType(NMCCreate));
    if (!back)
      return;
    NetworkMessageContext context;
    context._message = back.GetRef();
    context._component = this;
    context._sending = true;
    if (object->TransferMsg(context) != 0)
      return;
    if (NetworkMessageFormatBase *format = GetFormat(object->GetMessageType(NMCCreate)))
    {
      _buffer.ResetForWriting(256);
      EncodeItems(_buffer, back.GetRef(), *format);
    }
  }

private:
  MessageBuffer _buffer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  NetworkFuzzInput input(size);
  static NetTransferFuzzComponent *component = new NetTransferFuzzComponent();
  component->DecodeReceivedMessages(5, data, int32_t(size));
  return 0;
}
