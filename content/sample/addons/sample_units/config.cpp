// The sample units addon: needs the sample world, so it is merged after it.
class CfgPatches
{
  class Sample_Units
  {
    units[] = {};
    weapons[] = {};
    requiredAddons[] = {"Sample_World"};
  };
};
