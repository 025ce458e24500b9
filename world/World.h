// The world: the one object that holds a running game and advances it one frame per call;
// every subsystem reaches it through GWorld.
// Stand-in: the displays, network, sound and ambient-life members are declared only as far
// as the frame reads them; of the scripts only the scheduled ones and the state machines
// (no line-based scripts, no saving of the lists).
#pragma once

#include "config/ParamVisibleTest.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "files/BankHashCheck.h"
#include "ui/TitleEffect.h"
#include "world/CameraEffect.h"
#include "world/EntitiesDistributed.h"
#include "world/EntityList.h"
#include "sound/RadioChannel.h"
#include "world/AmbLifeManager.h"
#include "world/LocationsList.h"
#include "world/SunMoonLight.h"

#include <cstdint>

class AbstractOptionsUI;
class AICenter;
class AttachedOnVehicle;
class FSM;
class InGameUI;
class PathPlanner;
class SensorList;
class AITeamMember;
class Engine;
class GameDataNamespace;
class Landscape;
class ParamClass;
class Object;
class ScriptVM;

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
  bool IsSaveOnExitDue() const { return false; }
  // Saves the game with the save kind (0 to 7).
  void SaveGame(int kind);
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
  // Operations of the world's later steps; for now each does nothing (or answers its
  // neutral value) until its own step is built.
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
  // Called when a mission has started.
  void OnMissionStarted();
  // Shows or hides the map.
  void ShowMap(bool show);
  // Sets the camera type at once, without a transition.
  void SetCameraTypeNow(int32_t type);
  // Builds the world's radio speaker from the voice class with the volume.
  void SetSpeaker(const char *voice, float volume);
  // Releases the basic entity types and the held type counts.
  void ReleaseBasicTypes();
  // Distance in metres at which the eye focuses; for now the minimum distance.
  float GetFocusDistance(const Object *leaveOut, const Vector3P &eye, const Vector3P &direction, float spread,
                         float facingWeight, float minDistance);
  // Ends the running player event script, if any.
  void TerminatePlayerScript();
  // Puts a fade-in from black into cut-effect layer 0.
  void StartBlackInEffect();

  // Number of frames simulated and the real time summed over them in milliseconds.
  int32_t GetFrameCount() const { return _frameCount; }
  int64_t GetFrameTimeSumMs() const { return _frameTimeSumMs; }
  // Opens the warning message box with text unless one is open already.
  void ShowWarningMessage(const char *text);
  // Executes a script text once in the mission namespace.
  void ExecuteInMission(const char *script);

  // Displays, in-game UI, network, sound and ambient life of the frame step.
  // The world owns every display and the in-game UI it is given; a new one replaces (and
  // destroys) the one held before, null only destroys.
  // The display the game runs under.
  void SetDisplay(AbstractOptionsUI *display);
  AbstractOptionsUI *GetDisplay() const { return _display; }
  // Opens a dialog over the world (last on top).
  void AddDialog(AbstractOptionsUI *dialog);
  int32_t GetDialogCount() const { return _dialogs.Size(); }
  // The world's user dialog.
  void SetUserDialog(AbstractOptionsUI *dialog);
  AbstractOptionsUI *GetUserDialog() const { return _userDialog; }
  // The message box shown over the world.
  void SetMessageBox(AbstractOptionsUI *box);
  // The main map display.
  void SetMapDisplay(AbstractOptionsUI *map);
  // The second progress display (marks the world inactive while the map is hidden).
  void SetSecondProgressDisplay(AbstractOptionsUI *display);
  // The in-game user interface.
  void SetUI(InGameUI *ui);
  InGameUI *GetUI() const { return _ui; }
  // The shared visibility matrix of the AI.
  SensorList *GetSensorList() const { return _sensorList.GetRef(); }
  // The named locations.
  LocationsList &GetLocations() { return _locations; }
  // Ambient life around the camera.
  AmbLifeManager &GetAmbLife() { return _ambLife; }
  // The lighting by the sun and the moon.
  SunMoonLight &GetSunMoonLight() { return _sunMoonLight; }
  // Asks for a save of kind 0 in the next frame; with disableAfter saving is switched off
  // after it.
  void RequestSave(bool disableAfter);
  bool IsSavingEnabled() const { return _savingEnabled; }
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

  // Radio channels the player hears.
  // The global channel.
  RadioChannel &GetGlobalRadio() { return _globalRadio; }
  // Advances the global channel, then the side, command and group channels of the centers
  // East, West, Guerrila and Civilian, by deltaT seconds.
  void SimulateRadio(float deltaT);
  // The player's side, command, group and vehicle channels (null when not heard).
  RadioChannel *GetPlayerSideChannel() const { return _playerSideChannel.GetLink(); }
  RadioChannel *GetPlayerCommandChannel() const { return _playerCommandChannel.GetLink(); }
  RadioChannel *GetPlayerGroupChannel() const { return _playerGroupChannel.GetLink(); }
  RadioChannel *GetPlayerVehicleChannel() const { return _playerVehicleChannel.GetLink(); }
  // Whether radio messages are heard.
  void EnableRadio(bool enable) { _enableRadio = enable; }
  bool IsRadioEnabled() const { return _enableRadio; }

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

  // Displays, in-game UI, network, sound and ambient life of the frame step.
  // Destroys every display and the in-game UI.
  void DestroyDisplays();
  InGameUI *_ui = nullptr;                        // the in-game user interface (owned)
  AutoArray<AbstractOptionsUI *> _dialogs;        // dialogs over the world, last on top (owned)
  AbstractOptionsUI *_userDialog = nullptr;       // the user dialog (owned)
  AbstractOptionsUI *_display = nullptr;          // the display the game runs under (owned)
  AbstractOptionsUI *_messageBox = nullptr;       // the message box over the world (owned)
  AbstractOptionsUI *_mapDisplay = nullptr;       // the main map display (owned)
  AbstractOptionsUI *_secondProgress = nullptr;   // the second progress display (owned)
  PathPlanner *_pathPlanners[2] = {nullptr, nullptr}; // the AI path planners (owned)
  Ref<SensorList> _sensorList;                    // the visibility matrix of the AI
  LocationsList _locations;                       // named locations
  AmbLifeManager _ambLife;                        // ambient life
  SunMoonLight _sunMoonLight;                     // sun and moon lighting
  int32_t _scenePreloadRequests = 0;              // preloads asked for by the key combination
  RadioChannel _globalRadio;                      // the global channel
  LLink<RadioChannel> _playerSideChannel;         // channels the player hears
  LLink<RadioChannel> _playerCommandChannel;
  LLink<RadioChannel> _playerGroupChannel;
  LLink<RadioChannel> _playerVehicleChannel;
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
};


// The one world; null before start-up creates it and after shut-down destroys it.
extern World *GWorld;
