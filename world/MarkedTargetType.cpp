#include "world/MarkedTargetType.h"

#include "config/ParamEntry.h"
#include "world/ReportedValues.h"
#include "world/World.h"

void MarkedTargetType::Load(const ParamEntry &cls)
{
  _name = cls.GetName();
  _typeName = ReportedText(cls, "type");
  _importance = ReportedFloat(cls, "importance");
  _battleRadius = ReportedFloat(cls, "battleRadius");
  _farRadius = ReportedFloat(cls, "farRadius");
  _type = GetEntityAIType(_typeName.Text());
  ParamEntryHandle transport = cls.FindEntry("transportSoldiers");
  _transportSoldiers = transport ? transport->GetBool() : false;
}
