// The registries of the AI: group naming rules, the teams and agents, and the scripted
// state machines.
// Stand-in: the registries are empty.
#pragma once

// Reads the group naming rules from CfgWorlds.
void LoadGroupNamingRules();
// Releases the AI teams and agents.
void ReleaseAITeamsAndAgents();
// Releases the scripted state machines.
void ReleaseStateMachineRegistry();
