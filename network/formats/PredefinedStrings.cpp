#include "network/formats/PredefinedStrings.h"

#include "core/MemFunctions.h"

namespace
{

// The first table: class, item and identifier names, in index order.
const char *const PredefinedStringList[] = {
    "HandGrenade", "30Rnd_556x45_Stanag", "50Rnd_127x107_DSHKM", "B_145x115_AP", "B_127x99_Ball", "NVGoggles",
    "HandGrenade_West", "ItemCompass", "ItemMap", "ItemRadio", "ItemWatch", "2Rnd_Stinger", "Binocular",
    "1Rnd_HE_GP25", "SmokeShell", "ItemGPS", "100Rnd_762x54_PK", "75Rnd_545x39_RPK", "15Rnd_9x19_M9SD",
    "30Rnd_762x39_AK47", "m16a4", "64Rnd_9x19_SD_Bizon", "1Rnd_HE_M203", "SmokeShellOrange",
    "30Rnd_556x45_StanagSD", "8Rnd_B_Saiga12_74Slug", "DSHKM", "200Rnd_556x45_M249", "M4A1",
    "HandGrenade_East", "B_556x45_Ball", "M240_veh", "1200Rnd_762x51_M240", "20Rnd_762x51_DMR", "M136",
    "8Rnd_9x18_Makarov", "1Rnd_SMOKE_GP25", "Put", "Throw", "PipeBomb", "10Rnd_762x54_SVD", "AK_74",
    "B_127x107_Ball", "30Rnd_545x39_AK", "29Rnd_30mm_AGS30", "10Rnd_127x99_m107", "RPK_74",
    "20Rnd_9x39_SP5_VSS", "SmokeShellBlue", "M9SD", "30Rnd_556x45_G36", "B_25mm_APDS", "100Rnd_762x51_M240",
    "B_762x51_noTracer", "B_762x51_Ball", "100Rnd_127x99_M2", "5Rnd_762x51_M24", "M249", "FlareRed_GP25",
    "FlareWhite_GP25", "SmokeShellRed", "TruckHorn", "AK_107_GL_pso", "30Rnd_545x39_AKSD",
    "StingerLauncher_twice", "15Rnd_9x19_M9", "#objectdestructed", "Laserbatteries", "Laserdesignator",
    "AKS_74_U", "PKT", "SmokeShellGreen", "AK_47_M", "AK_107_GL_kobra", "#destructioneffects",
    "B_762x54_Ball", "M4A1_Aim_camo", "RPG7V", "GrenadeHandTimedWest", "AKS_74_kobra", "SmokeShellYellow",
    "FlareGreen_M203", "FlareRed_M203", "M4A1_HWS_GL_camo", "bizon_silenced", "8Rnd_B_Beneli_74Slug",
    "Makarov", "B_545x39_Ball", "Ins_Soldier_2", "G_30mm_HE", "1Rnd_Smoke_M203", "SmallSecondary",
    "SmokeShellPurple", "B_23mm_HE", "CarHorn", "G36C", "OG9_HE", "PG9_AT", "48Rnd_40mm_MK19", "DMR",
    "Colt1911", "OG7", "Pecheneg", "Saiga12K", "Sh_105_HE", "G_40mm_HE", "TruckHorn2", "M240",
    "JNQ_alice_emptydoor", "FakeWeapon", "PKT_2", "AK_47_S", "SMAW", "SVD", "AGS30", "AKS_74_pso",
    "G36_C_SD_eotech", "PG7VR", "B_30mm_AP", "B_556x45_SD", "1Rnd_SmokeGreen_M203", "1Rnd_SmokeRed_M203",
    "M16A4_ACG_GL", "1000Rnd_23mm_2A14_HE", "210Rnd_25mm_M242_APDS", "210Rnd_25mm_M242_HEI", "M242",
    "M2StaticMG", "Javelin", "M9", "SportCarHorn", "AK_107_pso", "Land_HBarrier5", "WeaponHolder",
    "VSS_vintorez", "M2", "m107", "UAZ_MG_INS", "Stinger", "USMC_Soldier", "MK19_TriPod",
    "8Rnd_9x18_MakarovSD", "guaranteed", "objectCreator", "objectId", "objectPosition", "channel",
    "lifeState", "PG7VL", "B_762x39_Ball", "1000Rnd_23mm_2A14_AP", "Logic", "magazine", "M40A3",
    "SmokeLauncher", "BRDM2_INS", "HMMWV_M2", "face", "glasses", "housePos", "mode", "offset", "pitch",
    "rank", "semaphore", "speaker", "thrustWanted", "timeToLive", "wantedPosition", "dammage", "path", "text",
    "2A42", "AKS_74_UN_kobra", "side", "value", "message", "M4A1_Aim", "object", "slot", "LaserTargetW",
    "1500Rnd_762x54_PKT", "m16a4_acg", "USMC_Soldier_Crew", "Ins_Soldier_1", "M24", "2000Rnd_762x54_PKT",
    "250Rnd_30mmAP_2A42", "250Rnd_30mmHE_2A42", "400Rnd_30mm_AGS17", "8Rnd_AT5_BMP2", "AGS17",
    "AT5LauncherSingle", "ability", "captive", "clientState", "combatModeMajor", "curSegment", "dangerUntil",
    "data", "description", "destination", "getInAllowed", "getInOrdered", "gunner", "house", "initExperience",
    "join", "leader", "pilotSpeed", "planningMode", "rpmWanted", "size", "soldier", "squadPicture",
    "squadTitle", "stopPosition", "totSegments", "totSize", "active", "alpha", "formation", "isDestroyed",
    "who", "5Rnd_AT5_BRDM2", "USMC_Soldier_LAT", "MK19", "150Rnd_127x107_DSHKM", "flag", "magazines", "obj",
    "waypoint", "Ins_Lopotev", "500Rnd_145x115_KPVT", "KPVT", "6Rnd_TOW_HMMWV", "TOWLauncherSingle",
    "B_762x54_noTracer", "vehicle", "EmptyDetector", "HMMWV_MK19", "UAZ_INS", "2A14", "FR_Miles", "name",
    "50Rnd_127x108_KORD", "B_25mm_HEI", "WarfareSupplyTruck_RU", "22Rnd_125mmHE_T72", "23Rnd_125mmSABOT_T72",
    "D81", "Land_Barrel_sand", "Land_CamoNetVar_NATO", "Barrels", "Paleta1", "Paleta2", "HMMWV", "answer",
    "azimut", "backRotorWanted", "cargoIndex", "carrier", "cyclicAsideWanted", "cyclicForwardWanted", "dir",
    "effects", "effectsTimeToLive", "effectsType", "email", "expActiv", "expCond", "init", "mainRotorWanted",
    "pilotGear", "pilotHeading", "pilotHeight", "plateNumber", "remotePlayer", "silent", "soundId",
    "stopMode", "stopResult", "subgroup", "synchronizations", "thrustLWanted", "thrustRWanted", "timeoutMax",
    "timeoutMid", "timeoutMin", "turnWanted", "Villager2", "MVD_Soldier_TL", "Rocker4", "hierParent",
    "idVehicle", "person", "shape", "target", "GUE_Soldier_1", "Land_fort_bagfence_long", "M1014",
    "M240_veh_MG_Nest", "M_AT5_AT", "cameraPosition", "content", "flags", "hit", "killed", "magazineCreator",
    "magazineId", "reload", "time", "title", "updateOnly", "RU_WarfareBContructionSite", "challenge",
    "condition", "damage", "diff", "filename", "hint", "response", "result", "Land_Ind_BoardsPack1",
    "PKT_MG_Nest", "RoadCone", "position", "GUE_Woodlander3", "Land_Fort_Watchtower", "Barrel1", "Barrel4",
    "Barrel5", "Land_Dirthump01", "Land_Dirthump02", "RoadBarrier_long", "UAZ_AGS30_RU", "USMC_SoldierS",
    "64Rnd_9x19_Bizon", "FlagCarrier", "LocationLogicCity", "LocationLogicDepot", "RU_Soldier2",
    "USMC_Soldier_AA", "index", "owner", "turret", "7Rnd_45ACP_1911", "Land_HBarrier3", "type", "canSmoke",
    "destroyed", "Land_HBarrier_large", "animations", "targetSide", "Land_fortified_nest_big", "MakarovSD",
    "Land_Ind_BoardsPack2", "Offroad_DSHKM_Gue", "Pickup_PK_GUE", "SPG9", "WarfareSalvageTruck_RU",
    "WarfareSupplyTruck_USMC", "killer", "pos", "receiver", "units", "id", "AT5Launcher", "Assistant",
    "FR_Sykes", "Ins_Soldier_Pilot", "Land_CamoNet_NATO", "RU_Soldier_AT", "Rocker3", "Worker1", "Hedgehog",
    "Land_HBarrier1", "M119", "orientation", "GrenadeHandTimedEast", "B_9x18_Ball", "CDF_Soldier_Marksman",
    "Citizen3", "FR_OHara", "Ins_Woodlander1", "Priest", "RUS_Soldier_Sab", "Rocker1",
    "USMC_SoldierS_SniperH", "ammo", "experience", "pilotBrake", "respawn", "roleIndex", "sender", "state",
    "weapons", "Land_fort_bagfence_round", "SMAW_HEAA", "AK_107_kobra", "GarbageCollector", "Land_WoodenRamp",
    "pilotLight", "supply", "LocationLogicCamp", "SecOpManager", "WarfareBunkerSign", "Fort_RazorWire",
    "Land_fortified_nest_small", "group", "SmokeLauncherMag", "creator", "weapon", "fireTarget", "from",
    "list", "KORD", "dpnid", "speed", "to", "respawnDelay", "2Rnd_Igla", "RU_Soldier", "cargoLocked",
    "driverLocked", "manualFire", "player", "angVelocity", "comFireTarget", "driver", "driverHiddenWanted",
    "effCommander", "engineOff", "fuel", "lock", "manCargo", "prec", "respawnCount", "respawnFlying",
    "respawnSide", "respawnUnit", "respawning", "unit",
};

// The second table: move names in lower case and crew positions, in index order.
const char *const PredefinedMoveList[] = {
    "amovpercmevasraswrfldf", "adthpercmstpslowwrfldnon_r07", "amovpercmwlksraswrfldf",
    "adthpercmstpsraswrfldnon_1", "amovpercmrunsraswrfldf", "aidlpercmstpsraswrfldnon_aiming0s",
    "amovpknlmrunsraswrfldfl", "uaz_driver", "amovpercmwlkslowwrfldf",
    "aidlpercmstpsraswrfldnon_idlesteady04n", "amovpercmevasraswrfldfr",
    "aidlpercmstpsraswrfldnon_idlesteady03n", "aidlpercmstpsraswrfldnon_idlesteady01n",
    "aidlpercmstpsraswrfldnon_idlesteady02n", "brdm2_driver", "amovpknlmrunsraswrfldfr", "brdm2_gunner",
    "aidlpknlmstpsraswrfldnon_player_0s", "uaz_gunner01", "deadstate", "mtvr_driver",
    "aidlpercmrunsraswrfldf", "adthpercmstpslowwrfldnon_r09", "adthpercmstpslowwrfldnon_r05",
    "adthpercmstpslowwrfldnon_r06", "amovppnemstpsraswrfldnon_turnr", "adthpercmstpslowwrfldnon_r10",
    "adthpknlmstpsraswrfldnon_1", "amovpercmrunsraswpstdf", "adthpercmstpslowwrfldnon_r08",
    "amovpercmwlksraswrfldbl", "aidlpercmwlksraswrfldf", "adthpercmstpslowwrfldnon_r13",
    "amovpknlmwlksraswrfldf", "aidlpercmevasraswrfldf", "amovpercmwlksraswrfldfl", "amovpercmrunsraswrfldfr",
    "amovppnemsprslowwrfldf", "gesturegostand", "awopppnemstpsoptwbindnon_rfl", "amovpercmevaslowwlnrdf",
    "adthppnemstpsraswrfldnon_2", "ladderrifleuploop", "amovpercmwlksraswrfldr",
    "amovpercmstpslowwrfldnon_turnl", "amovppnemrunslowwrfldb", "amovpercmstpsraswrfldnon_diary",
    "adthpknlmstpsraswrfldnon_2", "amovpercmwlksraswrfldfr", "amovpercmrunsraswrfldr",
    "amovpercmwlksraswrfldbr", "amovpercmevaslowwrfldf", "lowtripod_gunner", "uaz_gunner02",
    "amovppnemrunslowwrfldl", "amovpercmstpsraswrfldnon_turnr", "aidlpercmwlksraswrfldb",
    "amovpercmevasraswpstdf", "aidlpercmstpsnonwnondnon_idlesteady03", "gesturefreezestand",
    "awoppercmstpsoptwbindnon_rfl", "adthpercmstpsraswrfldnon_r05", "aidlpercmstpsnonwnondnon_idlesteady01",
    "aidlpercmstpsnonwnondnon_idlesteady02", "aidlpercmstpsnonwnondnon_idlesteady04",
    "amovpknlmwlksraswrfldr", "stryker_cargo01", "gesturegobprone", "amovpercmstpsraswrfldnon_turnl",
    "hmmwv_driver", "amovppnemrunslowwrfldr", "gestureup", "amovpknlmwlksraswrfldl", "amovpercmwlksraswrfldl",
    "m2_gunner", "acrgpknlmstpsnonwnondnon_amovpercmstpsraswrfldnon_getouthigh", "amovpknlmrunsraswrfldf",
    "amovpercmwlksraswrfldb", "amovpercmstpsnonwnondnon_acrgpknlmstpsnonwnondnon_getinlow",
    "amovpknlmwlksraswrfldfl", "amovpercmrunslowwrfldf", "brdm2_cargo01", "amovpknlmwlksraswrfldfr",
    "gestureno", "aidlpercmstpsraswrfldnon03", "gestureyes", "amovpknlmstpsraswrfldnon_turnr",
    "amovpercmstpsraswrfldnon", "aidlpercmstpsraswrfldnon_idlesteady01", "amovpercmstpslowwrfldnon_turnr",
    "aidlpercmstpsraswrfldnon0s", "aidlpercmstpsraswrfldnon04",
    "aidlpercmstpslowwrfldnon_player_idlesteady04", "amovpknlmstpsraswrfldnon_turnl",
    "amovpknlmevasraswrfldf", "aidlpercmstpsraswrfldnon_turnl", "amovppnemstpsraswrfldnon",
    "amovpknlmwlksraswrfldbl", "spg_car_gunner", "aidlpercmstpsraswrfldnon02",
    "amovpercmstpslowwrfldnon_player_idlesteady02", "amovpercmstpslowwrfldnon_player_idlesteady01",
    "aidlpercmstpsraswrfldnon_turnr", "amovppnemrunslowwrfldbr", "aidlppnemstpsraswrfldnon01",
    "amovpknlmrunsraswrfldr", "hmmwv_cargo01_v1", "weaponmagazinereloadstand", "amovpknlmwlksraswrfldbr",
    "amovppnemstpsraswpstdnon", "amovppnemrunslowwrfldbl", "amovpercmwlksraswpstdf", "amovpercmrunsraswrfldb",
    "amovpercmstpslowwrfldnon_player_idlesteady03", "hmmwv_cargo01_v2", "amovpercmrunsraswrfldbl",
    "aidlpercmstpslowwrfldnon0s", "aidlpercmstpsraswrfldnon_i10", "datsun_driver", "uaz_cargo01",
    "aidlpercmstpsraswrfldnon_idlesteady02", "amovppnemrunslowwrfldf", "datsun_gunner01",
    "adthpercmstpslowwrfldnon_r12", "aidlpercmstpsraswrfldnon_idlesteady04", "aidlpercmstpsraswrfldnon_i07",
    "amovppnemrunslowwrfldfl", "ladderrifleon", "aidlpercmstpsraswrfldnon_aiming01",
    "amovppnemrunslowwrfldfr", "aidlpercmstpsraswrfldnon_i09", "aidlpercmstpsraswrfldnon_i11",
    "aidlpercmstpsraswrfldnon_idlesteady03", "stryker_cargo01_v1", "amovpknlmwlksraswrfldb",
    "stryker_cargo01_v3", "aidlpercmstpsraswpstdnon_player_0s", "amovpercmstpsnonwnondnon_turnl",
    "amovpercmstpsraswpstdnon_turnl", "hmmwv_gunner03", "gesturefollow", "hmmwv_gunner01",
    "amovpercmstpslowwrfldnon", "aidlpercmstpsraswlnrdnon_player_s0", "amovpercmevasraswrfldfl",
    "launchermagazinereloadstand", "stryker_cargo01_v4", "adthppnemstpsraswrfldnon_1",
    "aidlpercmstpsraswrfldnon_aiming02", "aidlpercmstpsnonwnondnon", "amovpknlmevasraswrfldfr",
    "amovpknlmstpsraswrfldnon_diary", "amovppnemsprslowwrfldr", "gesturegobstand",
    "adthpercmstpsraswrfldnon_r13", "amovpercmrunsraswrfldl", "gestureattackstand",
    "adthppnemstpslowwrfldnon_binocular", "hilux_gunner", "aidlpercmstpsraswrfldnon01",
    "aidlpknlmstpsraswlnrdnon_player_idlesteady01", "amovpercmstpsraswpstdnon", "hilux_driver",
    "stryker_cargo01_v2", "aidlpknlmstpsraswlnrdnon_player_idlesteady03", "pistolmagazinereloadkneel",
    "gestureattackprone", "amovpknlmstpsraswrfldnon", "aovrpercmstpsraswrfldf",
    "amovppnemstpsraswrfldnon_turnl", "adthpercmstpsraswrfldnon_r08",
    "aidlpknlmstpsraswlnrdnon_player_idlesteady02", "amovpknlmstpsraswlnrdnon_turnr",
    "amovpknlmrunsraswlnrdf", "amovpknlmstpsraswlnrdnon", "adthpercmrunslowwrfldf_a1short", "hmmwv_gunner02",
    "aidlpercmstpsraswrfldnon_i05", "weaponmagazinereloadprone", "amovpknlmstpslowwrfldnon_turnr",
    "amovpercmstpsnonwnondnon", "acrgpknlmstpsnonwnondnon_amovpercmstpsraswrfldnon_getoutlow",
    "aswmpercmstpsnonwnondnon", "adthpercmstpsraswrfldnon_r07",
    "amovpercmstpsnonwnondnon_acrgpknlmstpsnonwnondnon_getinhigh", "amovppnemsprslowwrfldfl",
    "amovppnemsprslowwrfldfr", "amovpercmstpsraswpstdnon_turnr", "adthpercmstpsraswrfldnon_r10",
    "amovpercmrunsraswrfldfl", "gesturepointstand", "amovpercmstpsraswlnrdnon_turnr",
    "amovpercmrunsraswrfldbr", "adthpercmstpsraswrfldnon_r12", "adthpercmstpsraswrfldnon_r06",
    "adthpercmstpsraswrfldnon_r09", "aidlpknlmstpsraswrfldnon_player_idlesteady02", "hmmwv_cargo01",
    "amovpknlmstpslowwrfldnon", "gesturefreezeprone", "amovpercmstpsraswlnrdnon", "uaz_cargo01_v1", "Stand",
    "aidlpercmstpsraswrfldnon_i12", "aidlpercmstpsraswlnrdnon_player_idlesteady02", "amovpknlmwlkslowwrfldbl",
    "amovpknlmwlkslowwrfldbr", "aidlpercmstpsraswlnrdnon_player_idlesteady01",
    "aidlpknlmstpslowwrfldnon_player_0s", "aidlpknlmstpsraswrfldnon_player_idlesteady01",
    "aidlpknlmstpsraswrfldnon_player_idlesteady04", "amovpknlmwlkslowwrfldb", "kamaz_driver", "lav25_gunner",
    "aidlpercmstpsraswlnrdnon_player_idlesteady03", "lav25_commander_out", "lav25_driver_out",
    "aidlpknlmstpsraswrfldnon_player_idlesteady03",
};

struct PredefinedTables
{
  DynEnum strings;
  DynEnum moves;

  PredefinedTables()
  {
    Fill(strings, PredefinedStringList, int32_t(sizeof PredefinedStringList / sizeof *PredefinedStringList));
    Fill(moves, PredefinedMoveList, int32_t(sizeof PredefinedMoveList / sizeof *PredefinedMoveList));
  }

  static void Fill(DynEnum &table, const char *const *list, int32_t count)
  {
    table.Clear();
    for (int32_t i = 0; i < count; i++)
      table.AddValue(RefString(list[i]));
    table.Close();
  }
};

// Built on first use, thread-safe; kept to the end of the program.
PredefinedTables &PredefinedTablesGet()
{
  static NoDestroy<PredefinedTables> tables;
  return tables._value;
}

} // namespace

const DynEnum &PredefinedStrings() { return PredefinedTablesGet().strings; }
const DynEnum &PredefinedMoves() { return PredefinedTablesGet().moves; }
void InitNetworkFormatStatics() { PredefinedTablesGet(); }
