#include "world/MarkedTargetType.h"

#include "config/ParamEntry.h"
#include "world/World.h"

void MarkedTargetType::Load(const ParamEntry &cls)
{
  _name = cls.GetName();
  ParamEntryHandle type = cls >> "type";
  _typeName = type.GetEntry() ? type.GetEntry()->GetValue() : RefString();
  ParamEntryHandle importance = cls >> "importance";
  _importance = importance.GetEntry() ? importance.GetEntry()->GetFloat() : 0;
  ParamEntryHandle battleRadius = cls >> "battleRadius";
  _battleRadius = battleRadius.GetEntry() ? battleRadius.GetEntry()->GetFloat() : 0;
  ParamEntryHandle farRadius = cls >> "farRadius";
  _farRadius = farRadius.GetEntry() ? farRadius.GetEntry()->GetFloat() : 0;
  _type = GetEntityAIType(_typeName.Text());
  ParamEntryHandle transport = cls.FindEntry("transportSoldiers");
  _transportSoldiers = transport.GetEntry() ? transport.GetEntry()->GetBool() : false;
}
