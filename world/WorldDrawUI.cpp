// The world's user-interface drawing step: the two-dimensional overlay drawn after the
// scene (loading display, map, head-up display, minimap, cut and title effects, displays
// and dialogs, chat, the multiplayer statistics table and the respawn countdowns).
#include "world/World.h"

#include "ai/AIBrain.h"
#include "ai/AIStats.h"
#include "app/DedicatedServerHooks.h"
#include "app/engine/Engine.h"
#include "config/BuiltinStringIds.h"
#include "config/GameConfig.h"
#include "config/MissionDescription.h"
#include "config/ParamFile.h"
#include "config/stringtable/Stringtable.h"
#include "core/CheckedFormat.h"
#include "network/NetworkManager.h"
#include "objects/EntityAI.h"
#include "shapes/ShapeFrameTable.h"
#include "soldier/Person.h"
#include "textures/AbstractTextBank.h"
#include "ui/chat/ChatList.h"
#include "ui/ConfigValueHelpers.h"
#include "ui/DifficultyTable.h"
#include "ui/Input.h"

#include <cstdio>

namespace
{

// Network session states: the game runs; the game has ended.
constexpr int32_t SessionGameRunning = 10;
constexpr int32_t SessionDebriefing = 11;
constexpr int32_t SessionDebriefingDone = 12;
// The idc of a minimap's map control.
constexpr int32_t IdcMiniMap = 101;
// The entry of the shape system's per-frame table that the overlay lowers to 0.
constexpr int32_t ShapeFrameOverlayEntry = 7;

// Keeps an object present (not unloaded) while the drawing step uses it.
class PresenceLock
{
public:
  explicit PresenceLock(Object *object) : _object(object)
  {
    if (_object)
      _object->LockPresence();
  }
  ~PresenceLock()
  {
    if (_object)
      _object->UnlockPresence();
  }
  PresenceLock(const PresenceLock &) = delete;
  PresenceLock &operator=(const PresenceLock &) = delete;

private:
  Object *_object;
};

// The layout of the respawn countdowns, read once from CfgInGameUI >> MPTable >>
// RespawnMessage. It keeps the font's name, not a reference: the family is taken from the
// engine on every draw, so nothing here outlives the engine's fonts or textures.
struct RespawnMessageLayout
{
  bool _loaded = false;
  float _y = 0;
  float _size = 0;
  FontId _font;
  PackedColor _color;
  float _xBg = 0, _yBg = 0, _wBg = 0, _hBg = 0;
  PackedColor _colorBg;

  void Load()
  {
    _loaded = true;
    ParamEntryHandle cls = GetGameConfig() >> "CfgInGameUI" >> "MPTable" >> "RespawnMessage";
    _y = (cls >> "y")->GetFloat();
    _size = (cls >> "size")->GetFloat();
    _font = GetFont((cls >> "font")->GetValue().Text());
    _color = GetPackedColor(*(cls >> "color"));
    _xBg = (cls >> "xBg")->GetFloat();
    _yBg = (cls >> "yBg")->GetFloat();
    _wBg = (cls >> "wBg")->GetFloat();
    _hBg = (cls >> "hBg")->GetFloat();
    _colorBg = GetPackedColor(*(cls >> "colorBg"));
  }
};

RespawnMessageLayout RespawnLayout;

} // namespace

Display *World::GetOverlayDisplay(OverlayDisplay slot) const
{
  return slot >= 0 && slot < OverlayCount ? _overlayDisplays[slot].GetRef() : nullptr;
}

void World::SetOverlayDisplay(OverlayDisplay slot, Display *display)
{
  if (slot < 0 || slot >= OverlayCount)
    return;
  _overlayDisplays[slot] = display;
  if (slot == OverlayLoading)
    _loadingDisplayShown = display != nullptr;
}

void World::SetMiniMapShown(bool small, bool large)
{
  _showMiniMap = small;
  _showMiniMapLarge = large;
}

void World::SetEyeAccommodation(float value, float forced)
{
  _eyeAccommodation = value;
  _forcedAccommodation = forced;
}

void World::SetCameraTypeTransition(int32_t from, int32_t to, float transition)
{
  _camTypeOld = from;
  _camTypeNew = to;
  _camTypeTransition = transition;
}

int32_t World::GetEffectiveCameraType() const
{
  if (_camTypeTransition <= 0)
    return _camTypeOld;
  if (_camTypeTransition >= 1)
    return _camTypeNew;
  if (_camTypeOld == CamInternal || _camTypeNew == CamInternal)
    return CamInternal;
  if (_camTypeOld == CamGunner || _camTypeNew == CamGunner)
    return CamGunner;
  return _camTypeTransition > 0.5f ? _camTypeNew : _camTypeOld;
}

bool World::IsUIDrawAllowed() const { return IsSimulationEnabled() && _display; }

void World::DrawUserInterface(bool nightVision)
{
  if (Display *loading = GetOverlayDisplay(OverlayLoading))
  {
    loading->DrawHUD(nullptr, 1.0f);
    return;
  }
  if (!_engine)
    return;
  Object *cameraOn = _cameraOn.GetLink();
  Entity *entity = dynamic_cast<Entity *>(cameraOn);
  EntityAI *entityAI = dynamic_cast<EntityAI *>(cameraOn);
  AIBrain *brain = GetControllingBrain(cameraOn);
  Person *person = brain ? brain->GetPerson() : nullptr;
  PresenceLock lockCamera(cameraOn);
  PresenceLock lockPerson(person);

  const bool forced = _forcedAccommodation > 0;
  _engine->SetBloomAmount(0);
  _engine->SetAccommodation(false, 3.0f, forced);

  AbstractOptionsUI *map = _mapDisplay.GetRef();
  Display *secondFullScreen = GetOverlayDisplay(OverlaySecondFullScreen);
  bool mapShown = map && _mapShown;
  if (map && (_mapShown || _forceMap))
  {
    _engine->SetAccommodation(false, 3.0f, forced);
    map->DrawHUD(entityAI, 1.0f);
    if (secondFullScreen)
      secondFullScreen->DrawHUD(nullptr, 1.0f);
  }
  else if (secondFullScreen)
  {
    _engine->DrawFullScreenColor(PackedColor(0xFF000000));
    secondFullScreen->DrawHUD(nullptr, 1.0f);
  }

  LowerShapeFrameEntry(ShapeFrameOverlayEntry, 0);

  CameraEffect *effect = _cameraEffect.GetRef();
  int32_t cameraType = _camTypeTransition > 0.5f ? _camTypeNew : _camTypeOld;
  if (_ui)
  {
    if (!effect && entityAI)
    {
      _engine->SetAccommodation(nightVision, _eyeAccommodation, forced);
      int32_t effective = GetEffectiveCameraType();
      if ((effective == CamInternal || effective == CamGunner) && !mapShown)
        entityAI->DrawOpticsOverlay(cameraType);
      if (!mapShown)
        entityAI->DrawInstruments(person, cameraType);
      if (nightVision && person)
      {
        if (Person *viewer = entityAI->AsPerson())
          viewer->DrawNightVisionOverlay();
      }
      _engine->SetAccommodation(false, 3.0f, forced);
      if (IsUIDrawAllowed())
        _ui->DrawHUD(entityAI, cameraType);
    }
    else if (!effect && entity)
    {
      _engine->SetAccommodation(nightVision, _eyeAccommodation, forced);
      _engine->SetAccommodation(false, 3.0f, forced);
      if (IsUIDrawAllowed())
        _ui->DrawHUDNonAI(entity, cameraType);
    }
    else if (effect && effect->IsUIShown() && entityAI && IsUIDrawAllowed())
      _ui->DrawCameraEffectHUD(entityAI);
  }

  // The minimap.
  int32_t lifeState = brain ? brain->GetLifeState() : -1;
  bool miniMap = (_showMiniMap || _showMiniMapLarge) && !mapShown && !effect && brain &&
                 (lifeState == 0 || lifeState == 4 || lifeState == 5);
  if (miniMap && !GetOverlayDisplay(OverlayMiniMap))
  {
    _overlayDisplays[OverlayMiniMap] = CreateResourceDisplay("RscMiniMap");
    _overlayDisplays[OverlayMiniMapSmall] = CreateResourceDisplay("RscMiniMapSmall");
  }
  if (miniMap && IsUIDrawAllowed())
  {
    Display *shown = GetOverlayDisplay(_showMiniMapLarge ? OverlayMiniMap : OverlayMiniMapSmall);
    if (shown && shown->HasControl(IdcMiniMap))
    {
      shown->DrawControl(IdcMiniMap);
      shown->DrawHUD(nullptr, 1.0f);
    }
  }

  // Cut and title effects.
  if (IsUIDrawAllowed() || IsActive())
  {
    for (const Ref<TitleEffect> &cut : _cutEffects)
    {
      if (cut && cut->IsActive())
        cut->Draw();
    }
  }
  if (IsUIDrawAllowed() && _titleEffect && _titleEffect->IsActive())
    _titleEffect->Draw();

  int32_t session = GetNetworkManager().GetClientState();
  if (session == SessionDebriefing || session == SessionDebriefingDone)
    AIStats::DrawMPTable(true);

  // The displays and dialogs, the chat and the hints.
  if (_userDialog)
    _userDialog->DrawHUD(nullptr, 1.0f);
  if (_display)
    _display->DrawHUD(nullptr, 1.0f);
  for (int32_t i = _dialogs.Size() - 1; i >= 0; i--)
  {
    if (_dialogs[i])
      _dialogs[i]->DrawHUD(nullptr, 1.0f);
  }
  const OverlayDisplay further[] = {OverlayChatChannel, OverlayChatLine, OverlayVoiceChat};
  for (OverlayDisplay slot : further)
  {
    if (Display *display = GetOverlayDisplay(slot))
      display->DrawHUD(nullptr, 1.0f);
  }
  DrawChatList();
  if (Display *hint = GetOverlayDisplay(OverlayHint))
  {
    hint->DrawHUD(nullptr, 1.0f);
    hint->UpdateAfterDraw();
  }
  GetNetworkManager().DrawDiagnostics();

  if (IsDedicatedServer())
    return;
  DrawMultiplayerOverlays();
  _engine->FlushQueues();
  _engine->SetAccommodation(false, 1.0f, forced);
}

void World::DrawMultiplayerOverlays()
{
  if (GetNetworkManager().GetClientState() != SessionGameRunning)
    return;
  bool showTable = GetActionAnalog(UserActionNetworkStats) != 0;
  bool playerMessage = false;
  bool vehicleMessage = false;
  AIBrain *brain = GetControllingBrain(_cameraOn.GetLink());
  if (brain && _display && _display->GetIDD() == AbstractOptionsUI::IDDMission)
  {
    ParamEntryHandle entry = GetMissionDescription().FindEntry("respawnDialog");
    bool respawnDialog = !entry || entry->GetBool();
    if (brain->GetLifeState() == LifeStateDeadRespawn)
    {
      if (respawnDialog)
      {
        showTable = true;
        playerMessage = true;
      }
    }
    else if (EntityAI *vehicle = FindRespawnVehicle(brain))
      vehicleMessage = vehicle->_respawnRequested && respawnDialog;
  }
  if (showTable && GetDifficultyFlag(DifficultyNetStats))
    AIStats::DrawMPTable(true);
  if (playerMessage)
    DrawRespawnMessage();
  if (vehicleMessage)
    DrawVehicleRespawnMessage();
}

void World::DrawRespawnMessage()
{
  DrawRespawnCountdown(GetNetworkManager().GetRespawnTimeLeft(), IDS_RESPAWN_MESSAGE);
}

void World::DrawVehicleRespawnMessage()
{
  DrawRespawnCountdown(GetNetworkManager().GetVehicleRespawnTimeLeft(), IDS_RESPAWN_VEHICLE_MESSAGE);
}

void World::DrawRespawnCountdown(float seconds, int32_t stringIndex)
{
  if (RoundToNearestEven(seconds) <= 0 || !_engine)
    return;
  if (!RespawnLayout._loaded)
    RespawnLayout.Load();
  const RespawnMessageLayout &layout = RespawnLayout;
  Ref<Font> font = _engine->LoadFont(layout._font._name.Text(), layout._font._language);

  float w = float(_engine->UIAreaWidth());
  float h = float(_engine->UIAreaHeight());
  Rect2DFloat box, clip;
  _engine->PixelRectToScreen(box, Rect2DFloat{float(RoundToNearestEven(w * layout._xBg)),
                                              float(RoundToNearestEven(h * layout._yBg)),
                                              float(RoundToNearestEven(w * layout._wBg)),
                                              float(RoundToNearestEven(h * layout._hBg))});
  _engine->PixelRectToScreen(clip, Rect2DClipNothing);
  Sprite2DParams params;
  for (PackedColor &corner : params._colors)
    corner = layout._colorBg;
  if (AbstractTextBank *bank = _engine->TextBank())
    params._mip = bank->UseMipmap(nullptr, 0, 0, 100);
  params.Init();
  _engine->Draw2D(params, box, clip);

  // The string table's text is a format for the seconds; one that does not take exactly
  // one number is shown as it stands with the number after it.
  RefString format = LocalizeStringId(BuiltinStringIds[stringIndex]);
  char text[1024];
  const CheckedFormatArg arg{double(seconds)};
  if (!FormatCheckedExactly(text, sizeof text, format.Text(), &arg, 1))
    std::snprintf(text, sizeof text, "%s %.0f", format.Text(), double(seconds));

  float width = _engine->GetTextWidth(TextDrawAttr(layout._size, font.GetRef(), layout._color), text);
  float x = 0.5f - width / 2;
  _engine->DrawTextUnclippedF(Point2DFloat{x + 0.075f * layout._size, layout._y + 0.1f * layout._size},
                              layout._size, font.GetRef(), PackedColor(0xFF000000), "%s", text);
  _engine->DrawTextUnclippedF(Point2DFloat{x, layout._y}, layout._size, font.GetRef(), layout._color, "%s", text);
}
