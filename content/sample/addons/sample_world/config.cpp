// The sample world addon: declares itself; world classes join it with the world loader.
class CfgPatches
{
  class Sample_World
  {
    units[] = {};
    weapons[] = {};
    requiredAddons[] = {};
  };
};
