// The world: the one object that holds a running game and advances it one frame per call;
// every subsystem reaches it through GWorld.
// Stand-in: the displays, network, sound and ambient-life members are declared only as far
// as the frame reads them.
#pragma once

#include "config/ParamVisibleTest.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/GameValue.h"
#include "objects/EntityType.h"
#include "shapes/Scene.h"
#include "ui/CompassWatch.h"
#include "ui/InGameUI.h"
#include "world/MarkedTargetType.h"
#include "world/SunMoonLight.h"
#include "files/BankHashCheck.h"
#include "files/LSError.h"
#include "network/VehicleInitMessage.h"
#include "sound/AbstractWave.h"
#include "sound/RadioChannel.h"
#include "ui/Display.h"
#include "script/scripts/Script.h"
#include "ui/TitleEffect.h"
#include "world/CameraEffect.h"
#include "world/EntitiesDistributed.h"
#include "world/EntityList.h"
#include "world/AmbLifeManager.h"
#include "world/EnvSoundManager.h"

#include <cstdint>

class AIBrain;
class BasicSpeaker;
class AICenter;
class AttachedOnVehicle;
class FSM;
class PathPlanner;
class SensorList;
class CListBox;
class Location;
class ParamArchive;
class ParamEntry;
struct AddonActionsContent;
class ArcadeIntel;
class AITeamMember;
class ArcadeTemplate;
class Engine;
class GameDataNamespace;
class Landscape;
class ParamClass;
class Object;
class Person;
class Progress;
class ParamEntry;
class ScriptVM;
class TexMaterial;

// The game clock: milliseconds of game time. The world's frame advances it; reset and
// load set it. Compare time points by their signed difference (it wraps).
extern int32_t GGameClockMs;

class World
{
public:
  // The world of the engine (null while the engine is not created).
  explicit World(Engine *engine);
  virtual ~World();
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  // Script budget of one frame in seconds while a loading display is shown.
  static constexpr float DefaultScriptBudget = 0.05f;
  // Script budget of one frame in seconds of the server.
  static constexpr float ServerScriptBudget = 0.003f;
  // Largest game step of one frame in seconds.
  static constexpr float MaxGameStep = 0.1f;
  // Number of AI centers: East, West, Guerrila, Civilian, Logic.
  static constexpr int32_t CenterCount = 5;
  // "No distance yet" of the third-person camera.
  static constexpr float NoCamDistance = 1.0e10f;
  // Source of real time in microseconds (the frame's budgets read it).
  using RealTimeSource = int64_t (*)();

  // Empties the game state; keeps the landscape, the scene and what the config gave.
  void Clear();
  // Puts the game state back to its defaults.
  void Reset();
  // Clear followed by Reset.
  void ClearAndReset();
  // Replaces the source of real time (null restores the monotonic clock); tests use it.
  void SetRealTimeSource(RealTimeSource source);
  // Real time in microseconds from the world's source.
  int64_t RealTimeUs() const { return _realTime(); }

  // Game mode: 0 a network game, 1 a local game, 2 an intro.
  int32_t GetMode() const { return _mode; }
  void SetMode(int32_t mode) { _mode = mode; }
  // Factor between real and game time.
  float GetTimeAcceleration() const { return _timeAcceleration; }
  void SetTimeAcceleration(float factor) { _timeAcceleration = factor; }
  // Whether the current frame simulates.
  bool IsSimulating() const { return _simulating != 0; }
  // Round-robin start of the centers' planning.
  int32_t GetCenterRound() const { return _centerRound; }
  void SetCenterRound(int32_t round) { _centerRound = round; }
  // The AI center at index (0 East, 1 West, 2 Guerrila, 3 Civilian, 4 Logic), or null.
  AICenter *GetCenter(int32_t index) const;
  // A new center of side (0, 1, 2, 3 or 7) with the AI mode of the game mode, stored in its
  // slot; any other side logs "invalid center" and gives null.
  AICenter *CreateCenter(int32_t side);
  // Stores center at index, releasing the previous one.
  void SetCenter(int32_t index, AICenter *center);
  // The landscape played on, or null.
  Landscape *GetLandscape() const { return _landscape; }
  void SetLandscape(Landscape *landscape) { _landscape = landscape; }
  // Whether the landscape cells [xMin, xMax] x [zMin, zMax] (inclusive, clamped into the grid)
  // are loaded: true inside the region known to be loaded; outside it, quick answers false
  // and otherwise every cell is asked of the landscape.
  bool AreCellsLoaded(int32_t xMin, int32_t xMax, int32_t zMin, int32_t zMax, bool quick) const;
  // The mission namespace (named "mission").
  GameDataNamespace *GetMissionNamespace() const { return _missionNamespace; }
  // When set, Reset keeps the game time.
  void SetKeepGameTime(bool keep) { _keepGameTime = keep; }
  // The running camera effect, or null.
  CameraEffect *GetCameraEffect() const { return _cameraEffect.GetRef(); }
  // Starts a camera effect, releasing the running one (null only releases).
  void SetCameraEffect(CameraEffect *effect);
  // The camera object, or null.
  Object *GetCameraOn() const { return _cameraOn.GetLink(); }
  void SetCameraOn(Object *object) { _cameraOn = object; }
  // Whether a loading display is shown (stops simulation, raises the script budget).
  bool IsLoadingDisplayShown() const { return _loadingDisplayShown; }
  void SetLoadingDisplayShown(bool shown) { _loadingDisplayShown = shown; }
  // Whether the third-person camera distance of the camera type has no value yet.
  float GetCamDistance(int32_t type) const { return _camDistance[type & 3]; }
  // Latitude and longitude of the world in radians.
  float GetLatitude() const { return _latitude; }
  float GetLongitude() const { return _longitude; }
  // Whether the map, the player-suspended flag and the other switches are set.
  bool IsPlayerSuspended() const { return _playerSuspended; }
  bool IsMapShown() const { return _mapShown; }
  int32_t GetNextMagazineID() const { return _nextMagazineID; }
  int32_t GetNextFSMId() const { return _nextFSMId; }
  // Least time limit of one scheduled script's slice in seconds.
  static constexpr float MinScriptSlice = 0.0005f;
  // Time limit of the slice of a script started at once, in seconds.
  static constexpr float RunNowSlice = 0.003f;

  // Advances the world by deltaT seconds: the game clock, then the scripts within the frame's
  // budget. draw and drawSecondary ask for the scene to be drawn; the server draws nothing,
  // so both come back false.
  void Simulate(float deltaT, bool &draw, bool &drawSecondary);
  // Appends a scheduled script with age 0. With runNow it is prepared and given one slice
  // of RunNowSlice at once, and dropped again when that finishes it.
  void AddScript(ScriptVM *script, bool runNow);
  // Queues a signature check of the bank at bankIndex of the bank list: kind 0 reports a
  // failure to the server, kind 1 ends the program.
  void QueueBankCheck(int32_t bankIndex, int32_t kind);
  // Number of queued bank checks (the running one included).
  int32_t GetBankCheckCount() const { return _bankChecks.Size(); }
  // One slice of the incremental signature check of the queued banks.
  void CheckBanksStep();

  // Replaces the title effect (null releases it).
  void SetTitleEffect(TitleEffect *effect);
  // Replaces the cut effect of layer, growing the layers as needed; a negative layer does
  // nothing.
  void SetCutEffect(int32_t layer, TitleEffect *effect);
  // The lists a scheduled script entry lives in.
  enum ScriptKind : int32_t
  {
    ScriptKindVM = 1,  // _scripts
    ScriptKindFSM = 2, // _fsms
  };
  // Empties the cut-effect layers.
  void ClearCutEffects() { _cutEffects.Clear(); }
  // The title effect and the cut-effect layers.
  TitleEffect *GetTitleEffect() const { return _titleEffect.GetRef(); }
  const RefArray<TitleEffect> &GetCutEffects() const { return _cutEffects; }
  // Gives every scheduled script a slice, the longest-waiting first: each entry ages by
  // deltaT; each slice may last what is left of budget seconds at the start (at least
  // MinScriptSlice); a finished script is dropped; the loop stops once the budget is used.
  // A call made while one runs does nothing.
  void SimulateScripts(float deltaT, float budget);
  // Number of scheduled scripts in the list.
  int32_t GetScriptCount() const { return _scripts.Size(); }
  // Sets the frame's script budget in seconds.
  void SetScriptBudget(float budget) { _scriptBudget = budget; }
  // Loads the basic entity types and the marked-target classes.
  void InitAITypes();
  // Takes the world's configuration from CfgWorlds for the landscape.
  void InitFromConfig(Landscape *landscape);
  // Rebuilds the active addons of the world or mission: the addons listed for preloading,
  // addons, the addon that defines the world class worldName (may be empty), and every
  // addon these require, each once and in lower case.
  void ActivateAddons(const AutoArray<RefString> &addons, const char *worldName);
  // Whether a config class is visible under the active addons: every class up its chain
  // whose owner differs from its enclosing class's owner belongs to an active addon.
  bool IsClassActive(const ParamClass &cls) const;
  // The active addons, in the order they were added.
  const ParamOwnerList &GetActiveAddons() const { return _activeAddons; }
  // Every entity lets go of its sounds and the sound scene is reset (before the sound
  // system goes).
  void UnloadSounds();
  // Destroys and forgets the world's user dialog, if any.
  void DestroyUserDialog();
  // Whether the world's display has been closed with the exit code 106 (quit).
  bool IsDisplayClosedWithQuit() const { return false; }
  // Whether the mission display asks for a save when the program ends and none was made.
  bool IsSaveOnExitDue() const;
  // Whether simulation is enabled: in a network game only in the network manager's game
  // states 7 and 8 with session state 10; in a local game not while a loading display or
  // a message box is shown, and only while the user dialog, every dialog and the display
  // allow it (never without a display).
  bool IsSimulationEnabled() const;
  // Whether the world is active: not while a loading display or a shown progress block is
  // there; with the map shown its display must allow activity, else no second progress
  // display may be shown; every dialog and the display must allow it (never without a
  // display).
  bool IsActive() const;
  // Advances the camera effect or lets the camera object process the camera controls.
  void ProcessCameraKeys(float deltaT);
  // The AI of one frame in steps of about 0.2 s: timed center updates, group thinking by
  // priority within 7 ms of real time per step, agents and teams. Nothing when deltaT is
  // not positive.
  void SimulateAI(float deltaT);
  // Real time for the thinking of the groups in one AI step, in seconds.
  static constexpr float GroupThinkBudget = 0.007f;
  // Decides whether the mission has ended and sets the mission end state (0 while it goes
  // on) and the end flag.
  void CheckMissionEnd();
  // The free agents and the teams (empty entries are removed during the AI step).
  RefArray<AITeamMember> &GetAgents() { return _agents; }
  RefArray<AITeamMember> &GetTeams() { return _teams; }
  // One frame of entity stepping: importance refresh, cloudlets, sub-steps of 0.025 s,
  // the final step, the slow lists and the very slow slice.
  void SimulateEntities(float deltaT, Object *camera);
  // Refreshes the near (0, 1) or far (2, 3) levels of the three split lists.
  void UpdateNearImportance();
  void UpdateFarImportance();
  void UpdateNearImportanceIn(EntitiesDistributed &list);
  void UpdateFarImportanceIn(EntitiesDistributed &list);
  // Appends the positions from which importance is judged.
  void GetImportancePoints(AutoArray<Vector3P, MemAllocLocal<Vector3P, 128>> &points);
  // A steppper of one entity: the entity, the time and the level.
  using EntityStepper = void (*)(Entity *, float, int32_t &);
  // Steps every entity of list with stepper at level (the level rule of the lists).
  void SimulateEntityList(EntityList &list, float deltaT, int32_t level, EntityStepper stepper);
  // Steps the four sub-lists in level order: levels up to threshold with first, the
  // others with second.
  void SimulateDistributed(EntitiesDistributed &list, float deltaT, int32_t threshold, EntityStepper first,
                           EntityStepper second);
  // Looks at the marked entities: the deleted leave the world, the moving-out go to the
  // out list, the others stay; keptIndex (may be null) moves back over removals.
  void MaintainEntityList(EntityList &list, int32_t *keptIndex = nullptr);
  void MaintainDistributed(EntitiesDistributed &list);
  // Maintains every list (before a save and each frame with a landscape).
  void MaintainEntities();
  // The list steps of the frame.
  void SimulateVehiclesAI(float deltaT, Entity *camera, float nearRange);
  void SimulateCloudlets(float deltaT);
  void SimulateVehiclesAndAnimals(float deltaT, int32_t threshold, EntityStepper first, EntityStepper second);
  void SimulateFastVehicles(float deltaT, EntityStepper stepper);
  void SimulateSlowVehicles(float deltaT, EntityStepper stepper);
  // Adds an AI-capable entity to the vehicles.
  bool AddVehicle(Entity *entity) { return _vehicles.Add(entity); }
  // Adds an entity to the lists by kind.
  bool AddAnimal(Entity *entity) { return _animals.Add(entity); }
  bool AddSlowVehicle(Entity *entity) { return _slowVehicles.Add(entity); }
  bool AddVerySlowVehicle(Entity *entity) { return _verySlowVehicles.Add(entity); }
  bool AddFastVehicle(Entity *entity) { return _fastVehicles.Add(entity); }
  void AddCloudlet(Entity *entity) { _cloudlets.Add(Ref<Entity>(entity)); }
  // Appends an entity created outside the landscape (the caller sets its state).
  void AddOutVehicle(Entity *entity) { _outVehicles.Add(Ref<Entity>(entity)); }
  // The lists.
  EntitiesDistributed &GetVehicles() { return _vehicles; }
  EntitiesDistributed &GetAnimals() { return _animals; }
  EntitiesDistributed &GetSlowVehicles() { return _slowVehicles; }
  EntityList &GetVerySlowVehicles() { return _verySlowVehicles; }
  EntityList &GetFastVehicles() { return _fastVehicles; }
  const RefArray<Entity> &GetOutVehicles() const { return _outVehicles; }
  const RefArray<Entity> &GetCloudlets() const { return _cloudlets; }
  int32_t GetVerySlowIndex() const { return _verySlowIndex; }
  void SetVerySlowIndex(int32_t index) { _verySlowIndex = index; }
  int32_t GetNearImportanceTime() const { return _nearImportanceTime; }
  int32_t GetFarImportanceTime() const { return _farImportanceTime; }
  // The object view distance the importance levels use (stand-in: fixed).
  float GetObjectViewDistance() const { return _objectViewDistance; }
  void SetObjectViewDistance(float distance) { _objectViewDistance = distance; }
  // Runs the planning of the AI centers of East, West, Guerrila and Civilian, starting one
  // center later each call.
  void PlanCenters();
  // The world's user-interface step of the frame.
  void SimulateUserInterface(float deltaT);
  // The user's camera controls of the frame.
  void ProcessCameraControls(float deltaT);
  // The view inputs of the frame.
  void ReadViewInputs(float deltaT);
  // Draws the world's two-dimensional overlay (never called by the server's frame).
  void DrawUserInterface(bool nightVision);
  // Empties the active-near-camera list after a drawn frame.
  void ClearActiveNearCamera();
  // Re-attaches the player's radio channels (start of every entity step).
  void UpdatePlayerRadio();
  // Switches the world to the landscape of the world class name.
  void SwitchLandscape(const char *name);
  // Prepares the world after a mission has been started on it; with initSurroundings
  // also InitSurroundings.
  void OnMissionStarted(bool initSurroundings = false);
  // Shows or hides the map.
  void ShowMap(bool show);
  // Sets the camera type at once, without a transition.
  void SetCameraTypeNow(int32_t type);
  // Builds the world's radio speaker from the voice class of CfgVoice with the volume,
  // releasing the previous one; a missing class is reported and changes nothing.
  void SetSpeaker(const char *voice, float volume);
  // The world's radio speaker (null before one is built) and its volume.
  BasicSpeaker *GetSpeaker() const { return _speaker.GetRef(); }
  float GetSpeakerVolume() const { return _speakerVolume; }
  // Releases the basic entity types and the held type counts.
  void ReleaseBasicTypes();
  // Distance in metres at which the eye focuses: the most interesting entity of the vehicles
  // near the view ray (leaveOut excepted; spread widens attention, facingWeight favours
  // entities facing the eye), else the nearest object or ground the ray meets within the
  // view distance and 100 m, never nearer than minDistance.
  float GetFocusDistance(const Object *leaveOut, const Vector3P &eye, const Vector3P &direction, float spread,
                         float facingWeight, float minDistance);
  // Ends the running player event script, if any (its "exit" label runs); the script
  // leaves the list as a finished entry.
  void TerminatePlayerScript();
  // Starts a new player event script (killed, respawn, team switch): ends the previous one,
  // links the new one and adds it to the line-based scripts to run at once.
  void StartPlayerScript(Script *script);
  // Sets the link to the player event script only (null for none).
  void SetPlayerScript(Script *script) { _playerScript = script; }
  // The running player event script; null once it is destroyed.
  Script *GetPlayerScript() const { return _playerScript.GetLink(); }
  // Puts a fade-in from black into cut-effect layer 0.
  void StartBlackInEffect();

  // Number of frames simulated and the real time summed over them in milliseconds.
  int32_t GetFrameCount() const { return _frameCount; }
  int64_t GetFrameTimeSumMs() const { return _frameTimeSumMs; }
  // Sets the frame count and the summed frame time back to 0 (a new game starts).
  void ResetFrameStatistics() { _frameCount = 0, _frameTimeSumMs = 0; }
  // Opens the warning message box with text unless one is open already.
  void ShowWarningMessage(const char *text);
  // Executes a script text once in the mission namespace.
  void ExecuteInMission(const char *script);

  // Displays, network, sound and ambient life of the frame step.
  // The world holds a reference to every display it is given; a new one replaces (and
  // releases) the one held before, null only releases. The same displays decide whether
  // the world simulates and is active and are drawn by the user-interface drawing step.
  // The display the game runs under (the main display).
  void SetDisplay(AbstractOptionsUI *display);
  AbstractOptionsUI *GetDisplay() const { return _display.GetRef(); }
  // Opens a dialog over the world (last on top).
  void AddDialog(AbstractOptionsUI *dialog);
  int32_t GetDialogCount() const { return _dialogs.Size(); }
  // The world's user dialog.
  void SetUserDialog(AbstractOptionsUI *dialog);
  AbstractOptionsUI *GetUserDialog() const { return _userDialog.GetRef(); }
  // The message box shown over the world.
  void SetMessageBox(AbstractOptionsUI *box);
  // The main map display.
  void SetMapDisplay(AbstractOptionsUI *map);
  AbstractOptionsUI *GetMapDisplay() const { return _mapDisplay.GetRef(); }
  // The second progress display (marks the world inactive while the map is hidden).
  void SetSecondProgressDisplay(AbstractOptionsUI *display);
  // The shared visibility matrix of the AI.
  SensorList *GetSensorList() const { return _sensorList.GetRef(); }
  // Asks for a save of kind 0 in the next frame; with disableAfter saving is switched off
  // after it.
  void RequestSave(bool disableAfter);
  // Asks for the mission display to be refreshed in the next frame.
  void RequestMissionDisplayRefresh() { _refreshDisplayPending = true; }
  // Handles the time-acceleration keys with the real frame time (no keys on the server).
  void ProcessTimeAccelerationKeys(float frameTime);
  // Opens the dedicated-server interface display (on the "DSInterface" action in a session).
  void OpenDedicatedServerInterface();

  // The base of the work that a frame may run while it waits; does nothing.
  class UseWaitingTime
  {
  public:
    virtual ~UseWaitingTime() = default;
    virtual void Run() {}
  };
  // The AI and sound step of one frame: the AI when simulation was enabled at the start,
  // the sound scene and the network sound (paused while simulation is off), the sound
  // system and the sensor list.
  void SimulateAIAndSound(float deltaT, float frameTime, bool soundPaused, bool enabledAtStart);
  // Frames in which the scene preload was asked for by the key combination.
  int32_t GetScenePreloadRequests() const { return _scenePreloadRequests; }
  // Advances the global channel, then the side, command and group channels of the centers
  // East, West, Guerrila and Civilian, by deltaT seconds.
  void SimulateRadio(float deltaT);

  // State machines of the mission, stepped with the scheduled scripts.
  // Appends a state machine with age 0; the world owns it and destroys it when it finishes.
  void AddFSM(FSM *fsm);
  // Number of state machines in the list (finished ones until the next script run).
  int32_t GetFSMCount() const { return _fsms.Size(); }
  // A new state machine identifier.
  int32_t NewFSMId() { return _nextFSMId++; }

  // Mission end.
  // The mission end state: 0 CONTINUE, 1 KILLED, 2 LOSER, 3 to 8 END1 to END6.
  int32_t GetEndMode() const { return _endMission; }
  void SetEndMode(int32_t mode) { _endMission = mode; }
  // The end flag that CheckMissionEnd writes with the state.
  bool IsEndFlagSet() const { return _endFlag; }

  // Objects riding on vehicles, re-placed after every entity step in the order added
  // (not owned).
  void AddAttached(AttachedOnVehicle *attached);
  // Removes an attached object from the list.
  void RemoveAttached(AttachedOnVehicle *attached);
  int32_t GetAttachedCount() const { return _attachedOnVehicles.Size(); }

  // Links to persons with room for 128 in place.
  using PersonLinks = AutoArray<LLink<Object>, MemAllocLocal<LLink<Object>, 128>>;
  // Persons that network players drive: those in the vehicles' sub-lists in level order,
  // then those outside the landscape (the array is emptied first).
  void CollectPlayerPersons(PersonLinks &persons);
  // Positions from which importance is judged, with room for 128 in place.
  using ImportancePoints = AutoArray<Vector3P, MemAllocLocal<Vector3P, 128>>;

  // --- World state archive, saved games, mission names and the interactive start ---
  // Number of save kinds (0 "Autosave" to 7 "Usersave6").
  static constexpr int32_t SaveKindCount = 8;
  // Archive version of every saved game.
  static constexpr int32_t SaveArchiveVersion = 23;
  // The whole game state through archive, in both directions; loading runs it twice (pass 1
  // objects, pass 2 links). 0 or the first error; the serializing flag is up meanwhile.
  int32_t SerializeState(ParamArchive &archive);
  // The entity lists and their importance time stamps (called by SerializeState).
  int32_t SerializeEntityLists(ParamArchive &archive);
  // Whether SerializeState runs.
  bool IsSerializing() const { return _serializing; }
  // The file name of a save kind ("autosave." ... "save6." and the save extension, "mp" in
  // front while a multiplayer game runs); empty with the log line "Save game type" for a
  // kind outside 0 to 7.
  static RefString GetSaveFileName(int32_t kind);
  // The name scripts use for a kind ("Autosave" ... "Usersave6"), or null.
  static const char *GetSaveKindName(int32_t kind);
  // Saves the kind into the current mission's save folder; true when the file was written.
  bool SaveGame(int32_t kind);
  // Writes the world state to path (binary, through a temporary file); true when written.
  bool SaveToFile(const char *path);
  // Writes the crash save "$_crash_$." and the save extension in the working directory.
  bool SaveCrash();
  // Loads the kind's file of the current mission (1 for a bad kind, no folder or no file).
  LSError LoadGame(int32_t kind, bool keepFile);
  // Loads a world state from path: 2 when the file is no archive, 5 or 6 for another
  // program version, 11 for a missing addon; any other error is reported, the world is
  // cleared and reset, and the error is returned.
  LSError LoadFromFile(const char *path, bool keepFile);
  // The same archive as text (older entry points; nothing calls them).
  LSError SaveToTextFile(const char *path, const char *textId);
  LSError LoadFromTextFile(const char *path, const char *textId);
  // Entities counted in a saved list (nothing changes): an EntityList, an
  // EntitiesDistributed, or a plain array under key; 0 when absent.
  static int32_t CountSavedEntityList(ParamArchive &archive, const char *key);
  static int32_t CountSavedDistributedList(ParamArchive &archive, const char *key);
  static int32_t CountSavedItems(ParamArchive &archive, const char *key);
  // False after reporting objects of the lists that share an identifier.
  bool CheckObjectIds() const;
  // The pending-save flag: the frame step saves kind 0 while it is set.
  bool IsSavePending() const { return _savePending; }
  void SetSavePending(bool pending) { _savePending = pending; }
  // Called with the folder and file name of a save that failed to open (stand-in: kept).
  void RecordFile(const char *folder, const char *name);
  const RefString &GetRecordedFile() const { return _recordedFile; }
  // The display name of the mission in folder: "briefingName" of its mission file,
  // localized with the folder's string table; empty when the folder holds no mission file.
  static RefString LoadMissionFile(const char *folder);
  // Adds to list the mission folders ("directory") found under cls, each once; classes with
  // "hidden" true are skipped with everything below them.
  static void LoadMissionDescription(AutoArray<RefString> &list, const ParamEntry &cls);
  // Opens the start-up file argument (the command line's) by its kind, or plays the intro of
  // worldName, or starts the first campaign.
  void StartMissionOrCampaign(const char *worldName);
  // The kind and name of the last addon action run (DoAddonAction); 0 and empty before any.
  int32_t GetLastAddonActionKind() const { return _lastAddonActionKind; }
  const RefString &GetLastAddonActionName() const { return _lastAddonActionName; }
  // Archived world state that other steps own once they are built (see the members below).
  int32_t GetModeAtLoad() const { return _modeAtLoad; }
  int32_t GetEndMission() const { return _endMission; }
  void SetEndMission(int32_t code, bool cheated) { _endMission = code, _endMissionCheated = cheated; }
  bool IsEndMissionCheated() const { return _endMissionCheated; }
  bool IsSavingEnabled() const { return _savingEnabled; }
  void SetSavingEnabled(bool enabled) { _savingEnabled = enabled; }
  void SetNextMagazineID(int32_t id) { _nextMagazineID = id; }
  void SetNextFSMId(int32_t id) { _nextFSMId = id; }
  // The hard view limits (0 when not set).
  float _viewDistMin = 0;                      // hard minimum view distance in metres
  float _viewDistHard = 0;                     // hard view distance in metres
  float _terrainGridHard = 0;                  // hard terrain grid in metres
  bool _teamSwitchEnabled = true;              // switching between team members allowed
  bool _hasSensorList = false;                 // stand-in for the sensor list (none kept yet)
  LLink<Object> _playerOn;                     // the player's object
  LLink<Object> _realPlayer;                   // the real player's object
  AutoArray<LLink<Object>> _switchableUnits;   // units the player may switch to
  RefArray<Location> _locations;               // named locations
  AutoArray<RefString> _missionAddons;         // addons the loaded mission activated
  const RefString &GetLandscapeName() const { return _landscapeName; }
  void SetLandscapeName(const char *name) { _landscapeName = RefString(name); }
  // --- Object services: vehicle init statements, the player's radio, area queries, data
  // file picks and addon actions.
  // The object of an ObjectId, locked present while the link holds it: static objects
  // through the landscape, dynamic ones among the identified objects ("Id %s not found"
  // when missing).
  static LockedSoftLink<Object> FindObjectById(int32_t objectId);
  // Queues the init statement of vehicle (a vehicle may have several).
  void SetVehicleInit(EntityAI *vehicle, const char *statement);
  // Drops every queued statement of object, keeping the order of the others.
  void ClearVehicleInit(Object *object);
  // Runs the queued statements in order with "this" set to their vehicle, notifies the
  // vehicles, sends them to the clients in a network game and empties the queue.
  void ProcessVehicleInits();
  // The queued statements.
  const AutoArray<VehicleInitMessage> &GetVehicleInits() const { return _vehicleInits; }
  // Whether radio messages are heard and radio sentences spoken.
  bool IsRadioEnabled() const { return _enableRadio; }
  bool AreSentencesEnabled() const { return _enableSentences; }
  void EnableRadio(bool radio, bool sentences) { _enableRadio = radio, _enableSentences = sentences; }
  // The global channel and the channels the player hears besides it (null when none).
  RadioChannel &GetGlobalRadio() { return _globalRadio; }
  RadioChannel *GetPlayerSideChannel() const { return _playerSideChannel.GetLink(); }
  RadioChannel *GetPlayerCommandChannel() const { return _playerCommandChannel.GetLink(); }
  RadioChannel *GetPlayerGroupChannel() const { return _playerGroupChannel.GetLink(); }
  RadioChannel *GetPlayerVehicleChannel() const { return _playerVehicleChannel.GetLink(); }
  // The local player's own person (the real player), or null.
  Object *GetRealPlayer() const { return _realPlayer.GetLink(); }
  void SetRealPlayer(Object *person) { _realPlayer = person; }
  // The brain that controls object: the commander of an AI-capable entity when it has a
  // person; null otherwise.
  AIBrain *GetControllingBrain(Object *object) const;
  // Whether brain can use the radio, through its vehicle or its own person.
  bool CanUseRadio(AIBrain *brain) const;
  // Appends a link to every entity of the vehicles (level by level) that affects the area
  // of radius metres around position.
  void CollectEntitiesAffectingArea(AutoArray<LLink<Entity>> &out, const Vector3P &position, float radius);
  // A random data file in use near position (for the server's data checks), or empty:
  // a terrain material, an entity's or a static object's model, texture or material, or the
  // world file.
  RefString PickNearbyDataFile(const Vector3P &position);
  // A random data file of the object's model: the model file, a section texture or a file
  // of a section material; empty without object or shape.
  static RefString PickObjectDataFile(Object *object);
  // A random data file of the material: a stage texture or the material file; empty for
  // none or for a procedural texture.
  static RefString PickMaterialDataFile(TexMaterial *material);
  // Runs a row of the addon actions for the program's argument bank: 0 installs the bank
  // into the addons of the mod folder name (empty: the core folder), 1 plays the mission
  // name, 2 and 3 try the vehicle or weapon class name. Other kinds do nothing. The kind and
  // name are kept as the last addon action.
  void DoAddonAction(int32_t kind, const char *name);
  // The folder addon installs go below (tests point it elsewhere; default ".").
  void SetAddonInstallRoot(const char *folder) { _addonInstallRoot = folder; }

  // --- Near-miss and supersonic registration, camera-effect hand-over.
  // Squared distances in m^2 and the squared speed of sound in m^2/s^2.
  static constexpr float NearMissMinDistance2 = 900.0f;
  static constexpr float NearMissLineDistance2 = 10.0f;
  static constexpr float SupersonicSpeed2 = 108900.0f;
  // A registered near miss: the fly-by sound may start at _time (game ms).
  struct NearMissEntry
  {
    using RelocatableTag = void; // handles and numbers
    Ref<AbstractWave> _sound;    // the fly-by sound once started
    int32_t _time = 0;           // game time in ms from which it may start
    LLink<Entity> _entity;       // the shot
    int32_t _lockCount = 0;      // presence locks held on the shot
  };
  // A registered supersonic flight.
  struct SupersonicEntry
  {
    using RelocatableTag = void; // handles and numbers
    Ref<AbstractWave> _nearCrack; // near crack once started
    Ref<AbstractWave> _farCrack;  // far crack once started
    LLink<Entity> _entity;        // the fast entity
    int32_t _lockCount = 0;       // presence locks held on it
  };
  // Registers a shot whose line passes within about 3 m of the camera, from beyond 30 m.
  void RegisterNearMiss(Entity *entity);
  // Registers an entity flying at 330 m/s or more towards the camera.
  void RegisterSupersonic(Entity *entity);
  // Registers the fast entities anew.
  void RebuildSupersonicList();
  // Releases the near-miss entries and empties the list.
  void ClearNearMissList();
  // Releases the supersonic entries and empties the list.
  void ClearSupersonicList();
  AutoArray<NearMissEntry> &GetNearMissList() { return _nearMissList; }
  AutoArray<SupersonicEntry> &GetSupersonicList() { return _supersonicList; }
  // Moves the camera effect from vehicle to object when it is attached to vehicle.
  void TransferCameraEffect(Object *vehicle, Object *object);

  // --- Mission start from its template.
  // Composes the loading text and date, starts the loading-progress block and adds the
  // expected work; the caller finishes the block once the mission runs.
  Ref<Progress> GetLoadingText(const char *worldName, const ArcadeTemplate &mission, int32_t mode);
  // Builds the mission's population from the template in game mode; false when a warning
  // of level 3 or more has been shown.
  bool InitMissionFromTemplate(int32_t mode, const ArcadeTemplate &mission);
  // Finishes the AI structure of center: reports "Unit with no person!" for a unit
  // without its person; creation mode 3 registers the center with the network.
  void FinishCenterInit(int32_t creationMode, AICenter *center);
  // Whether units may switch teams in this mission.
  bool IsTeamSwitchEnabled() const { return _teamSwitchEnabled; }
  // The player's side (0 east, 1 west, 2 guerrilla, 3 civilian).
  int32_t GetPlayerSide() const { return _playerSide; }
  // The hard view limits that a mission sets (metres; 0 for none).
  float GetHardMinViewDistance() const { return _viewDistMin; }

  // --- World configuration and landscape switch ---
  // One scale of the map grid; the grid list is sorted by _zoomMax, smallest first.
  struct GridInfo
  {
    using RelocatableTag = void; // strings and numbers only
    float _zoomMax = 0;   // largest map zoom at which the scale applies
    RefString _format;    // format of a grid reference
    RefString _formatX;   // format of the x part
    RefString _formatY;   // format of the y part
    float _stepX = 0;     // grid step along x in metres
    float _stepY = 0;     // grid step along z in metres
    float _invStepX = 0;  // 1 / _stepX, 0 when _stepX is 0
    float _invStepY = 0;  // 1 / _stepY, 0 when _stepY is 0
  };
  // One airport of the world, read from its config class (stand-in: only the class name).
  struct AirportInfo
  {
    using RelocatableTag = void;
    RefString _name; // the config class the airport was read from
  };
  // View distance of a world that has just been switched to, in metres.
  static constexpr float DefaultViewDistance = 900.0f;
  // Reads "latitude", "longitude", "Grid" and "Lighting" of a world class.
  void LoadWorldInfo(const ParamEntry &worldClass);
  // Initialises the world again on the terrain already loaded.
  void ReloadSameWorld();
  // Resets ambient life around the camera and preloads the scene around it (at most 15 s).
  void InitSurroundings();
  // The map grid scales, the grid offset in metres and the airports of the world.
  const AutoArray<GridInfo> &GetGridInfo() const { return _gridInfo; }
  float GetGridOffsetX() const { return _gridOffsetX; }
  float GetGridOffsetY() const { return _gridOffsetY; }
  const AutoArray<AirportInfo> &GetAirports() const { return _airports; }
  // Landscape switches counted since the last full texture flush (0 to 10).
  int32_t GetLandscapeSwitchCount() const { return _landscapeSwitches; }
  // The sun and moon lighting.
  SunMoonLight &GetSunMoonLight() { return _sunMoonLight; }
  // The in-game user interface.
  void SetUI(InGameUI *ui);
  InGameUI *GetUI() const { return _ui; }
  // The world's scene, compass and watch (null until InitFromConfig).
  Scene &GetScene() { return _scene; }
  Compass *GetCompass() const { return _compass.GetRef(); }
  Watch *GetWatch() const { return _watch.GetRef(); }
  // The view distance and the second view-distance setting in metres.
  float GetViewDistance() const { return _viewDistance; }
  float GetViewDistanceSecondary() const { return _viewDistanceSecondary; }
  // Sets the view distance (200 to 15000 m) and recomputes what derives from it: the
  // object view distance and the shadow distance.
  void SetViewDistance(float distance);
  // The view distance (a mission's hard view distance first, clamped to 200 .. 15000 m) and
  // the preferred terrain grid in metres (a mission's hard terrain grid when above 0, else
  // DefaultTerrainGrid), read by the landscape's terrain detail.
  void GetDistances(float &viewDistance, float &terrainGrid) const;
  // The preferred terrain grid without a mission's setting, in metres.
  static constexpr float DefaultTerrainGrid = 12.5f;
  // The shadow distance in metres (derived from the view distance).
  float GetShadowDistance() const { return _shadowDistance; }
  // Whether the end-of-mission dialog may be shown.
  bool IsEndDialogEnabled() const { return _endDialogEnabled; }
  // The compass, watch and GPS display flags.
  bool IsCompassShown() const { return _showCompass; }
  bool IsWatchShown() const { return _showWatch; }
  bool IsGPSShown() const { return _showGPS; }
  void SetDisplayFlags(bool compass, bool watch, bool gps)
  {
    _showCompass = _compassToggle = compass;
    _showWatch = _watchToggle = watch;
    _showGPS = _gpsToggle = gps;
  }
  // Hands a world class's "Ambient" class to ambient life.
  void InitAmbientLife(const ParamEntry &cls);
  // Hands the "Ambient" class of the current world's CfgWorlds class to ambient life;
  // nothing when the world has no class or the class no "Ambient".
  void InitAmbientLifeOfWorld();

  // --- AI types of objects ---
  // The basic types every kind test is made against, in their loading order.
  enum BasicType : int32_t
  {
    TypeStatic,
    TypeBuilding,
    TypeStrategic,
    TypeNonStrategic,
    TypeTarget,
    TypeAllVehicles,
    TypeAir,
    TypePlane,
    TypeShip,
    TypeBigShip,
    TypeAPC,
    TypeTank,
    TypeCar,
    TypeMan,
    TypeHeliH,
    TypePaperCar,
    TypeFireSectorTarget,
    BasicTypeCount
  };
  // A vehicle type of "PreloadVehicles" with its load style (above 0 keeps its model).
  struct TypeCount
  {
    using RelocatableTag = void;
    Ref<EntityAIType> _type;
    int32_t _loadStyle = 0;
  };
  // Fills the basic types, the "#mark", "#smoke" and "#animator" types and the preloaded
  // vehicle types.
  void LoadBasicTypes();
  // Fills the marked-target classes from CfgMarkedTargets, sorted by importance.
  void LoadMarkedTargets();
  // Reads "ReportTargetsChangeFactors" and "ReportTargetsEmptyGroupCost" of the root config.
  void LoadReportTargetsSettings();
  // The basic type, or null when its class is missing or not an AI type.
  EntityAIType *GetBasicType(BasicType type) const { return _basicTypes[type].GetRef(); }
  // The types of track marks, smoke and animators.
  EntityType *GetMarkType() const { return _markType.GetRef(); }
  EntityType *GetSmokeType() const { return _smokeType.GetRef(); }
  EntityType *GetAnimatorType() const { return _animatorType.GetRef(); }
  // The preloaded vehicle types and the marked-target classes (ascending importance).
  const AutoArray<TypeCount> &GetTypeCounts() const { return _typeCounts; }
  const AutoArray<MarkedTargetType> &GetMarkedTargets() const { return _markedTargets; }
  // Index of the most important marked-target class whose type the type is a kind of; -1.
  int32_t FindMarkedTarget(const EntityType *type) const;

  // --- Start weather, date and time ---
  // Start weather and date of a mission from its intel.
  void InitWeatherAndDate(const ArcadeIntel &intel);
  // Start weather and date of a world from its CfgWorlds class.
  void InitWeatherAndDateFromConfig(const ParamEntry &worldClass);
  // The built-in start weather and date: 11 May 1985, 08:00, overcast 0.3, no fog.
  void InitDefaultWeatherAndDate();
  // Resets what depends on a continuous flow of time: eye accommodation, the measured
  // brightness, the supersonic list (rebuilt) and the near-miss list (emptied).
  void OnTimeJump();
  // The weather: overcast and fog now and forecast (0..1), their speeds per second, the
  // weather clock and the time of the next forecast in seconds.
  float GetActualOvercast() const { return _actualOvercast; }
  float GetWantedOvercast() const { return _wantedOvercast; }
  float GetSpeedOvercast() const { return _speedOvercast; }
  float GetActualFog() const { return _actualFog; }
  float GetWantedFog() const { return _wantedFog; }
  float GetSpeedFog() const { return _speedFog; }
  float GetWeatherTime() const { return _weatherTime; }
  float GetNextWeatherChange() const { return _nextWeatherChange; }
  // Sets the weather as a load or a script sets it, without starting towards a forecast.
  void SetWeatherState(float actualOvercast, float wantedOvercast, float actualFog, float wantedFog,
                       float speedOvercast, float weatherTime, float nextWeatherChange)
  {
    _actualOvercast = actualOvercast, _wantedOvercast = wantedOvercast;
    _actualFog = actualFog, _wantedFog = wantedFog;
    _speedOvercast = speedOvercast, _weatherTime = weatherTime, _nextWeatherChange = nextWeatherChange;
  }
  // Eye accommodation: current, forced by a script (-1 when not), whether the next update
  // starts afresh, and the brightness the last drawn frame measured.
  float GetAccommodation() const { return _accommodation; }
  float GetForcedAccommodation() const { return _forcedAccommodation; }
  bool IsAccommodationReset() const { return _resetAccommodation; }
  float GetMeasuredBrightness() const { return _measuredBrightness; }
  // Whether the scripted camera uses night vision.
  bool GetCamUseNVG() const { return _camUseNVG; }
  void SetCamUseNVG(bool use) { _camUseNVG = use; }
  // --- User-interface drawing step and respawn messages (WorldDrawUI.cpp) ---
  // The displays only the drawing step knows; the main display, the user dialog, the map
  // display and the dialogs are the frame step's (SetDisplay, SetUserDialog, SetMapDisplay,
  // AddDialog).
  enum OverlayDisplay : int32_t
  {
    OverlayLoading,          // _loadingDisplay: while it exists nothing else is drawn
    OverlaySecondFullScreen, // the second full-screen display
    OverlayMiniMap,          // the large and the small minimap ("RscMiniMap", "RscMiniMapSmall")
    OverlayMiniMapSmall,
    OverlayChatChannel,      // the chat-channel, chat-line and voice-chat displays
    OverlayChatLine,
    OverlayVoiceChat,
    OverlayHint,             // the hint display
    OverlayCount,
  };
  // The display of a slot, or null; setting OverlayLoading also shows the loading display.
  Display *GetOverlayDisplay(OverlayDisplay slot) const;
  void SetOverlayDisplay(OverlayDisplay slot, Display *display);
  // The minimap switches: the small one and the large one (which the large display shows).
  void SetMiniMapShown(bool small, bool large);
  // The eye-accommodation value and the forced accommodation (above 0 when forced).
  void SetEyeAccommodation(float value, float forced);
  // Sets the camera-type members of a switch in progress.
  void SetCameraTypeTransition(int32_t from, int32_t to, float transition);
  // The camera type during a switch: INTERNAL or GUNNER win while either end is one.
  int32_t GetEffectiveCameraType() const;
  // Whether the in-game overlay may be drawn: simulation enabled and a main display.
  bool IsUIDrawAllowed() const;
  // The multiplayer part of the drawing step while the game runs (session state 10): the
  // statistics table and the player's and vehicle's respawn messages.
  void DrawMultiplayerOverlays();
  // The countdowns until the player and the player's vehicle respawn, centred in the UI
  // area; nothing while the remaining time rounds to 0 or less.
  void DrawRespawnMessage();
  void DrawVehicleRespawnMessage();
  // Line-based scripts: the world's list of them, run in the frame's script step.
  // Appends a line-based script with age 0. With runNow its lines are read and run once at
  // once, and it is dropped again when that finishes it.
  void AddSQSScript(Script *script, bool runNow);
  // Number of line-based scripts in the list.
  int32_t GetSQSScriptCount() const { return _sqsScripts.Size(); }
  // The line-based script at index of the list (index in range).
  Script *GetSQSScript(int32_t index) const { return _sqsScripts[index]._script.GetRef(); }
  // Saves or loads a link to a line-based script as "id": its index in the list, -1 for
  // none. Loading resolves the index in each pass (the list is complete in the second);
  // -1 or an index outside the list gives an empty link.
  int32_t SerializeSQSScriptLink(ParamArchive &archive, LLink<Script> &link);

  // Sounds, ambient life and view blocking of the frame.
  // The sound step: the listener at the scene camera, every entity's sounds (the camera
  // entity told so), the environment sounds and the override, then cracks and near misses.
  // Nothing at all without a sound system.
  void UpdateSounds(Entity *cameraEntity, float deltaT);
  // Turns the supersonic list into sonic cracks where the shock cone reaches the camera.
  void UpdateSupersonicCracks();
  // Starts fly-by sounds of due near misses within sqrt(10) m, at most 2 per call.
  void UpdateNearMissSounds();
  // Obstruction and occlusion of the sounds of source (null: the listener's surroundings),
  // each 1 when undamped (stand-in: nothing damps yet).
  void CheckSoundObstruction(Entity *source, bool flag, float &obstruction, float &occlusion);
  // The environment-sound manager, or null; setting one releases a different previous one.
  EnvSoundManager *GetEnvSoundManager() const { return _envSoundManager.GetRef(); }
  void SetEnvSoundManager(EnvSoundManager *manager) { _envSoundManager = manager; }
  // Ambient life.
  AmbLifeManager &GetAmbLife() { return _ambLife; }
  // Most fly-by sounds started by one call of UpdateNearMissSounds.
  static constexpr int32_t MaxFlyBysPerFrame = 2;
  // length when the segment from begin along direction x length is free or the test does
  // not apply (not the inside view, a camera effect, no camera vehicle or view geometry);
  // blocked when it meets the view geometry of the vehicle the camera is on.
  float CheckCameraVehicleBlocking(const Vector3P &begin, const Vector3P &direction, float blocked, float length);

  // --- Player and camera switching, camera update, view controls, user-interface step and
  // scene preload ---
  // Camera types.
  enum CameraType : int32_t
  {
    CamInternal = 0,
    CamGunner = 1,
    CamExternal = 2,
    CamGroup = 3,
  };
  // The name of a camera type ("INTERNAL" ...), and the type of a name ("CARGO" reads as
  // INTERNAL); -1 for an unknown name.
  static const char *GetCameraTypeName(int32_t type);
  static int32_t GetCameraTypeByName(const char *name);
  // Attaches the camera to vehicle (null detaches) with camType; INTERNAL becomes GUNNER in
  // camType when the vehicle forces its optics on the controlling person. With refresh the
  // camera-dependent caches are reset.
  void SwitchCameraTo(Object *vehicle, int32_t &camType, bool refresh);
  // Makes person (null for none) the person the local player controls.
  void SwitchPlayerTo(Object *person);
  // Releases the player, the camera and the mission's running scripts; keeps the camera type.
  void ResetPlayerAndScripts();
  // The player's person, the real player's person.
  Object *GetPlayerOn() const { return _playerOn.GetLink(); }
  // The camera type as readers use it: the new type once the move is past half way.
  int32_t GetCameraType() const { return _camTypeTransition > 0.5f ? _camTypeNew : _camTypeOld; }
  // The camera type the player has chosen, the one moved to and from, the two factors.
  int32_t GetChosenCameraType() const { return _camType; }
  // Sets the chosen camera type as the view actions do; the controls move the view there.
  void SetChosenCameraType(int32_t type) { _camType = type; }
  int32_t GetCameraTypeNew() const { return _camTypeNew; }
  int32_t GetCameraTypeOld() const { return _camTypeOld; }
  float GetCameraTypeTransition() const { return _camTypeTransition; }
  float GetCameraTypeBlend() const { return _camTypeBlend; }
  bool IsCameraExternal() const { return _cameraExternal; }
  // The person whose brain controls vehicle: the player when the player is the vehicle,
  // else the vehicle's commander (stand-in: no brains yet, the entity's own answer).
  Object *GetControllingPerson(Object *vehicle) const;
  // Places the view camera; engine may be null (a snap with deltaT 0). Answers the
  // underwater factor (0..1).
  float UpdateCamera(Engine *engine, float deltaT);
  // Moves the wanted third-person position w along the line from the pivot c (both relative
  // to the camera object) out of obstacles, smoothing the distance of camType.
  void CollideExternalCamera(Object *camera, int32_t camType, const Vector3P &c, Vector3P &w, float deltaT);
  // Fills the active-near-camera list (drawn frames only) from the scheduling lists, for the
  // view camera's position and the view distance in metres.
  void CollectActiveNearCamera(float viewDistance);
  // The entities found active near the camera in this frame.
  const AutoArray<Ref<Entity>> &GetActiveNearCamera() const { return _activeNearCamera; }
  // The transform between the camera object and the view camera.
  const Matrix4P &GetCamObjectTransform() const { return _camObjectTransform; }
  // Sets the third-person distance of camType (NoCamDistance: none yet).
  void SetCamDistance(int32_t type, float distance) { _camDistance[type & 3] = distance; }
  // Sets the map shown (forced: the player may not close it).
  void ForceMap(bool show, bool force);
  // --- View actions (WorldViewControls.cpp) ---
  // The map and camera-type actions of the frame (PersonView, Optics, TacticalView, ShowMap,
  // HideMap) for the camera object and its person.
  void ProcessViewActions(Object *camera, Object *person);
  // Whether the camera unit has a compass, a watch, a GPS (stand-in: no vehicle positions
  // or items yet, so every camera unit has all three).
  bool HasCompass() const { return _cameraOn.GetLink() != nullptr; }
  bool HasWatch() const { return _cameraOn.GetLink() != nullptr; }
  bool HasGPS() const { return _cameraOn.GetLink() != nullptr; }
  // Whether the map is visible: shown and no hide pending.
  bool IsMapVisible() const { return _mapShown && _mapHideDeadline == 0; }
  int32_t GetMapHideDeadline() const { return _mapHideDeadline; }
  // Whether the active difficulty allows the third-person view.
  void SetThirdPersonAllowed(bool allowed) { _thirdPersonAllowed = allowed; }
  // A staged preload of the scene around the camera (network game), advanced once a frame.
  struct PreloadRequest
  {
    int32_t _stage = 0;        // 0 not started, 1 loading, 2 done
    uint32_t _deadline = 0;    // tick in ms at which it completes anyway
    float _radius = 0;         // metres
    int32_t _reserved = 0;
    bool _runFinishHandler = false;
  };
  bool HasPreloadRequest() const { return _hasPreloadRequest; }
  const PreloadRequest &GetPreloadRequest() const { return _preloadRequest; }
  // One stage step of request; true when it has completed.
  bool ProcessPreloadRequest(PreloadRequest &request);
  // One bounded preload step around the camera; true when everything there is loaded.
  bool PreloadAroundCamera(float timeLimit);
  // Whether the camera object's models and textures are loaded (stand-in: resident).
  bool IsCameraDataReady(bool flag) const { return (void)flag, true; }
  // Preloads the scene around the camera within timeLimit seconds: blocking in a local
  // game, staged in a network game.
  void PreloadScene(float timeLimit);
  // The preload radii of the last blocking preload, in order (tests read them).
  const AutoArray<float> &GetPreloadRadii() const { return _preloadRadii; }
  // Set by the multiplayer displays so that the mission display preloads first.
  bool IsPreloadRequested() const { return _preloadRequested; }
  void SetPreloadRequested(bool requested) { _preloadRequested = requested; }
  // The progress display over the scene: shown with its text, or not.
  bool IsSceneProgressShown() const { return _sceneProgressShown; }
  // --- Displays in the user-interface step (WorldUIStep.cpp) ---
  // Offers a key going down or up (controller buttons as 0x50000 plus their number) to the
  // displays in order: the message box (destroyed when it then has an exit code), the
  // voice-chat and chat-line displays, the dialogs, then, unless the world's display blocks
  // input, the user dialog or, with the map visible, the map display, and last the world's
  // display. True when one took it; false while user input is disabled.
  bool DoKeyDown(int32_t key);
  bool DoKeyUp(int32_t key);
  // Queues a message box; it is brought up once no message box is shown.
  void QueueMessageBox(AbstractOptionsUI *box);
  AbstractOptionsUI *GetMessageBox() const { return _messageBox.GetRef(); }
  // The per-frame steps of the displays that should see this frame.
  void SimulateDisplays();
  // The chat channel as the user-interface step keeps it valid.
  int32_t GetChatChannel() const { return _chatChannel; }
  void SetChatChannel(int32_t channel) { _chatChannel = channel; }
  // Chat channels.
  static constexpr int32_t ChatGlobal = 0;
  static constexpr int32_t ChatGroup = 3;
  // Stand-ins for the network manager's client game state, the global-chat permission and
  // the real player's life (until those subsystems are here).
  void SetNetworkGameState(int32_t state) { _netGameState = state; }
  void SetGlobalChatAllowed(bool allowed) { _globalChatAllowed = allowed; }
  void SetRealPlayerAlive(bool alive) { _realPlayerAlive = alive; }
  // Source of the millisecond tick (low 32 bits; compare by signed difference) that map-hide
  // and preload deadlines and key repeats use; null restores GetTickCountMs. Tests set it.
  using TickSource = uint32_t (*)();
  void SetTickSource(TickSource source) { _tickSource = source; }
  uint32_t TickMs() const;

private:
  // One scheduled script with the time it has waited for its turn.
  struct ScriptEntry
  {
    using RelocatableTag = void; // a counted handle and a number
    Ref<ScriptVM> _script;       // null once finished
    float _age = 0;              // seconds since its last slice
  };

  // Releases the five AI centers.
  void ReleaseCenters();

  // Line-based scripts: one with the time it has waited for its turn.
  struct SQSScriptEntry
  {
    using RelocatableTag = void; // a counted handle and a number
    Ref<Script> _script;         // null once finished
    float _age = 0;              // seconds since its last turn
  };
  // Gives every line-based script its turn, the longest-waiting first, while the time since
  // start (microseconds of RealTimeUs) is below budget seconds; finished ones are dropped.
  void SimulateSQSScripts(float deltaT, float budget, int64_t start);
  AutoArray<SQSScriptEntry> _sqsScripts;       // line-based scripts in order of addition
  AutoArray<int32_t> _sqsOrder;                // indices of _sqsScripts by age, kept for reuse
  LLink<Script> _playerScript;                 // the player event script (owned by the list)
  // Ends every line-based script (their "exit" labels run while the world is still whole,
  // scripts they start end too), every script machine and every state machine, then empties
  // the three lists; the next state-machine identifier starts again at 1.
  void EndMissionScripts();

  Engine *_engine = nullptr;                   // the engine
  bool _loadingDisplayShown = false;           // stand-in for the loading display
  Landscape *_landscape = nullptr;             // the landscape played on
  GameDataNamespace *_missionNamespace = nullptr; // global variables of the mission scripts
  Ref<CameraEffect> _cameraEffect;             // the running camera effect
  Ref<TitleEffect> _titleEffect;               // the title effect over the game
  RefArray<TitleEffect> _cutEffects;           // cut effects by layer
  int32_t _nextFSMId = 1;                      // identifier of the next state machine
  int32_t _mode = 1;                           // game mode
  int32_t _endMission = 0;                     // mission end state
  float _timeAcceleration = 1.0f;              // game time per real time
  float _frameTimeCorrection = 0;              // correction of engine-timed frames
  int32_t _simulating = 0;                     // the current frame simulates
  RefArray<Entity> _cloudlets;                 // cloudlets and particles
  EntityList _fastVehicles;                    // shots
  EntitiesDistributed _vehicles;               // AI-capable entities
  EntitiesDistributed _animals;                // simulated entities without AI
  EntitiesDistributed _slowVehicles;           // slow entities (precision up to 10 s)
  EntityList _verySlowVehicles;                // slower entities, stepped in slices
  int32_t _verySlowIndex = 0;                  // next very slow entity to step
  RefArray<Entity> _outVehicles;               // entities outside the landscape
  float _objectViewDistance = 900.0f;          // stand-in for the object view distance
  int32_t _nearImportanceTime = 0;             // game time of the last near importance refresh
  int32_t _farImportanceTime = 0;              // game time of the last far importance refresh
  Ref<AICenter> _centers[CenterCount];         // East, West, Guerrila, Civilian, Logic
  int32_t _centerRound = -1;                   // start of the centers' planning
  RefArray<AITeamMember> _agents;              // free agents
  RefArray<AITeamMember> _teams;               // teams
  LLink<Object> _cameraOn;                     // the camera object
  float _latitude = -0.6981317f;               // radians on the globe
  float _longitude = 0.2617994f;               // radians on the globe
  bool _playerManual = false;                  // the player steers by hand
  bool _playerSuspended = false;               // set while a camera effect runs
  bool _mapShown = false;                      // the map is shown
  bool _mapForced = false;                     // the map is forced
  bool _forceMap = false;                      // the forced-map byte of the script command
  bool _enableRadio = true;                    // radio messages allowed
  bool _enableSentences = true;                // radio sentences allowed
  bool _cameraExternal = false;                // the camera is outside the vehicle
  bool _endDialogEnabled = true;               // the end-of-mission dialog may be shown
  bool _savePending = false;                   // a save is requested for the next frame
  bool _refreshDisplayPending = false;         // a refresh of the mission display is requested
  bool _disableSavingAfterSave = false;        // saving is switched off after the pending save
  bool _savingEnabled = true;                  // saving allowed
  int32_t _mapHideDeadline = 0;                // tick in ms at which the map hides
  int32_t _userInputDisabled = 0;              // user-input-disabled counter
  float _camDistance[4] = {NoCamDistance, NoCamDistance, NoCamDistance, NoCamDistance}; // per camera type
  int32_t _camType = 0;                        // the camera type in use
  int32_t _camTypeNew = 0;                     // the camera type switched to
  int32_t _camTypeOld = 0;                     // the camera type switched from
  float _camTypeTransition = 1.0f;             // progress of the switch (0 to 1)
  int32_t _nextMagazineID = 0;                 // next magazine identifier
  bool _keepGameTime = false;                  // Reset keeps the game time
  int32_t _lastChatTime = 0;                   // game time of the last chat activity
  int32_t _frameCount = 0;                     // frames simulated
  int64_t _frameTimeSumMs = 0;                 // real time of those frames in ms
  RealTimeSource _realTime;                    // real time for the frame's budgets
  // A queued bank check.
  struct BankCheckEntry
  {
    int32_t _bankIndex;
    int32_t _kind;
  };
  AutoArray<BankCheckEntry> _bankChecks;       // queue of bank checks, first is running
  BankHashCheck _bankCheck;                    // the running check
  bool _bankCheckRunning = false;              // _bankCheck holds a started check

  AutoArray<ScriptEntry> _scripts;             // the scheduled scripts in order of addition
  // One turn of a script run: the list (ScriptKind), the index in it and the age.
  struct ScriptWork
  {
    int32_t _kind;
    int32_t _index;
    float _age;
  };
  AutoArray<ScriptWork> _order;                // the turns of a run by age, kept for reuse
  float _scriptBudget = ServerScriptBudget;    // seconds per frame for the scripts
  bool _simulatingScripts = false;             // SimulateScripts is running
  ParamOwnerList _activeAddons; // the addons a mission may use; empty until activated

  // Displays, network, sound and ambient life of the frame step.
  // Releases every display and destroys the in-game UI.
  void DestroyDisplays();
  RefArray<AbstractOptionsUI> _dialogs;   // dialogs over the world, last on top
  Ref<AbstractOptionsUI> _userDialog;     // the user dialog
  Ref<AbstractOptionsUI> _display;        // the display the game runs under (the main display)
  Ref<AbstractOptionsUI> _messageBox;     // the message box over the world
  Ref<AbstractOptionsUI> _mapDisplay;     // the main map display
  Ref<AbstractOptionsUI> _secondProgress; // the second progress display
  PathPlanner *_pathPlanners[2] = {nullptr, nullptr}; // the AI path planners (owned)
  Ref<SensorList> _sensorList;                    // the visibility matrix of the AI
  int32_t _scenePreloadRequests = 0;              // preloads asked for by the key combination
  // One state machine with the time it has waited for its turn.
  struct FSMEntry
  {
    FSM *_fsm;  // owned; null once finished
    float _age; // seconds since its last update
  };
  AutoArray<FSMEntry> _fsms;                      // state machines in order of addition
  // Destroys every state machine and empties the list.
  void ClearFSMs();
  bool _endFlag = false;                          // written with the mission end state
  AutoArray<AttachedOnVehicle *> _attachedOnVehicles; // objects riding on vehicles (not owned)

  // World state archive and saved games.
  int32_t _modeAtLoad = 1;                     // the game mode read by the last load
  bool _endMissionCheated = false;             // the mission was ended by a cheat
  bool _serializing = false;                   // SerializeState runs
  RefString _landscapeName;                    // name of the loaded landscape's world class
  RefString _recordedFile;                     // folder and name of the last save that failed to open
  int32_t _lastAddonActionKind = 0;            // kind of the last addon action run
  RefString _lastAddonActionName;              // its name
  // Executes statement in the mission namespace with the local variable "this" set to
  // object, in a local variable space of its own under the current one.
  void ExecuteWithThis(const char *statement, Object *object);
  // Mission start: adds the size of the world's file to the expected work when another
  // landscape must load.
  void AddWorldFileWork(Progress &progress, const char *worldName);

  // Object services, registration and mission start.
  AutoArray<VehicleInitMessage> _vehicleInits;  // queued init statements in order
  RadioChannel _globalRadio;                    // the global channel
  Ref<BasicSpeaker> _speaker;                   // the world's radio speaker
  float _speakerVolume = 1.0f;                  // its volume
  LLink<RadioChannel> _playerSideChannel;       // channels the player hears
  LLink<RadioChannel> _playerCommandChannel;
  LLink<RadioChannel> _playerGroupChannel;
  LLink<RadioChannel> _playerVehicleChannel;
  RefString _addonInstallRoot{"."};             // folder addon installs go below
  AutoArray<NearMissEntry> _nearMissList;       // registered near misses
  AutoArray<SupersonicEntry> _supersonicList;   // registered supersonic flights
  int32_t _playerSide = 1;                      // the player's side
  // --- World configuration and landscape switch ---
  // Sets the view distances of a freshly switched world and recomputes what derives.
  void ResetViewDistances();
  Scene _scene;                                // the scene the world draws (none on the server)
  SunMoonLight _sunMoonLight;                     // sun and moon lighting
  InGameUI *_ui = nullptr;                        // the in-game user interface (owned)
  Ref<Compass> _compass;                       // the map's compass
  Ref<Watch> _watch;                           // the map's watch
  float _gridOffsetX = 0;                      // map grid offset in metres
  float _gridOffsetY = 0;
  AutoArray<GridInfo> _gridInfo;               // map grid scales by zoomMax
  AutoArray<AirportInfo> _airports;            // the world's airport, then the secondary ones
  int32_t _landscapeSwitches = 0;              // switches since the last full texture flush
  float _viewDistance = DefaultViewDistance;   // metres
  float _viewDistanceSecondary = DefaultViewDistance; // metres
  float _viewDistanceNear = 600.0f;            // drawing distance of near objects in metres
  float _shadowDistance = 250.0f;              // metres, recomputed from the view distance
  bool _showCompass = false;                   // the compass is shown
  bool _compassToggle = false;                 // the compass toggle
  bool _showWatch = false;                     // the watch is shown
  bool _watchToggle = false;                   // the watch toggle
  bool _showGPS = false;                       // the GPS is shown
  bool _gpsToggle = false;                     // the GPS toggle

  // --- AI types of objects ---
  Ref<EntityAIType> _basicTypes[BasicTypeCount]; // the basic types, empty when missing
  Ref<EntityType> _markType;                   // "#mark"
  Ref<EntityType> _smokeType;                  // "#smoke"
  Ref<EntityType> _animatorType;               // "#animator"
  AutoArray<TypeCount> _typeCounts;            // "PreloadVehicles"
  AutoArray<MarkedTargetType> _markedTargets;  // ascending importance

  // --- Start weather, date and time ---
  // Sets speeds, weather clock and accommodation for a start towards the forecast.
  void StartWeatherTowardsForecast();
  // The common tail of the three start-weather sources: sun and moon, scene lighting, the
  // landscape's weather.
  void ApplyWeatherAndDate();
  float _actualOvercast = 0.3f;                // 0..1
  float _wantedOvercast = 0.3f;                // 0..1
  float _speedOvercast = 0;                    // per second
  float _actualFog = 0;                        // 0..1
  float _wantedFog = 0;                        // 0..1
  float _weatherTime = 0;                      // seconds
  float _nextWeatherChange = 0;                // seconds of weather time
  float _speedFog = 0;                         // per second
  float _accommodation = 1.0f;                 // eye accommodation of the view
  float _forcedAccommodation = -1.0f;          // forced by a script; -1 when not
  bool _resetAccommodation = true;             // the next accommodation update starts afresh
  float _measuredBrightness = 0;               // brightness of the last drawn frame
  bool _camUseNVG = false;                     // the scripted camera uses night vision
  // The user-interface drawing step's displays and values.
  // The respawn countdown of the remaining seconds with the text of a built-in string id.
  void DrawRespawnCountdown(float seconds, int32_t stringIndex);
  Ref<Display> _overlayDisplays[OverlayCount]; // the displays by slot
  bool _showMiniMap = false;                   // the small minimap is switched on
  bool _showMiniMapLarge = false;              // the large minimap is switched on
  float _eyeAccommodation = 1.0f;              // the eye accommodation of the scene

  // Sounds, ambient life and view blocking.
  Ref<EnvSoundManager> _envSoundManager;    // from the world class's "EnvSounds"; may be null
  AmbLifeManager _ambLife;                  // ambient-life areas
  // --- Player and camera switching, camera update, view controls, user-interface step and
  // scene preload ---
  // The frame and relative transform of one camera type (see UpdateCamera).
  void CameraFrameForType(Object *camera, int32_t type, float deltaT, Matrix4P &frame, Matrix4P &relative);
  // Moves the camera-type members towards wanted.
  void StepCameraTransition(Object *camera, int32_t wanted, float deltaT);
  // Delivers key and button events with auto-repeat at tick now.
  void DeliverKeyEvents(uint32_t now);
  // The preload's shadow allowance: max(s, 100 m) + s with shadows on, else 0, where s is
  // the shadow distance.
  float PreloadShadowDistance() const;
  // Preload radii: the start, the least target, the growth per completed step.
  static constexpr float PreloadStartRadius = 100.0f;
  static constexpr float PreloadMinTarget = 600.0f;
  static constexpr float PreloadGrowth = 1.2f;
  // Detail parameter of the landscape preload.
  static constexpr float PreloadDetail = 0.2f;
  // Runs a preload handler in a fresh variable scope (maxTime < 0: no "_maxTime").
  void RunPreloadHandler(const GameValue &handler, float maxTime);
  float _camTypeBlend = 1.0f;                  // progress of a cross-fade between two types
  AutoArray<Ref<Entity>> _activeNearCamera;    // entities active near the camera this frame
  Matrix4P _camObjectTransform = M4Identity;   // camera object to view camera
  bool _thirdPersonAllowed = true;             // the difficulty allows the third-person view
  bool _hasPreloadRequest = false;             // _preloadRequest is pending
  PreloadRequest _preloadRequest;              // the staged preload
  bool _preloadRequested = false;              // the mission display should preload first
  bool _sceneProgressShown = false;            // the progress display over the scene
  AutoArray<float> _preloadRadii;              // radii of the last blocking preload
  RefArray<AbstractOptionsUI> _messageBoxQueue; // message boxes waiting to be shown, first next
  int32_t _chatChannel = ChatGlobal;           // the current chat channel
  int32_t _netGameState = 0;                   // stand-in for the client game state
  bool _globalChatAllowed = false;             // stand-in for the global-chat permission
  bool _realPlayerAlive = true;                // stand-in for the real player's life state
  TickSource _tickSource = nullptr;            // null: GetTickCountMs
};

// Globals the world state archive saves: the show-subtitles flag (stand-in until its
// subsystem keeps it) and the AI feature bits ("aiFeatures"; a started mission sets both, 3).
extern bool GShowSubtitles;
extern int32_t GAIFeatures;
// The eight global event-handler values ("OnMapSingleClick" ... "OnTeamSwitch").
constexpr int32_t GlobalEventHandlerCount = 8;
extern GameValue GGlobalEventHandlers[GlobalEventHandlerCount];
// Saves the crash save of the global world; false when there is none.
bool SaveCrashGame();
// Fills the addon actions list from a bank's content (the addon actions display calls it).
void FillAddonActions(CListBox &list, const AddonActionsContent &content);
// One row of the list per mod folder (the callback of ForEachModFolder); answers 0.
bool AddInstallModRow(const char *folder, void *list);
// The environment value "DeadBody" at position, 0..1: 1 - d / 10 for the nearest body
// (a person without a living brain) at horizontal distance d within 10 m, 0 for none.
float GetDeadBodyEnvValue(const Vector3P &position);

// The script handlers of the start and the end of a scene preload ("onPreloadStarted",
// "onPreloadFinished"); nil, code or a string. They stay for every later preload.
extern GameValue GPreloadStartedHandler;
extern GameValue GPreloadFinishedHandler;

// The one world; null before start-up creates it and after shut-down destroys it.
extern World *GWorld;

// The AI type of the class name from the type bank, or null (a type that is not an AI type
// is logged "Type %s is not EntityAIType").
EntityAIType *GetEntityAIType(const char *name);
