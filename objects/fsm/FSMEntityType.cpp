#include "objects/fsm/FSMEntityType.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "objects/EntityFSMFunctions.h"

FSMEntityTypeBank FSMEntityTypes;

namespace FSMEntityTypeFile
{

// The function tables' context text: the server keeps no script stack for these reports.
constexpr const char *NoReportStack = "ReportStack not available";

float ConditionTrue(const Entity *, const float *, int32_t) { return 1.0f; }
// Stand-in: the finished-machine condition answers 0 until entities keep their state
// machines.
float ConditionFSMFinished(const Entity *, const float *, int32_t) { return 0.0f; }

void ActionNothing(Entity *, const float *, int32_t) {}
// Stand-in: creating and deleting state machines in an entity's slots waits for the
// entity's state-machine slots.
void ActionCreateFSM(Entity *, const float *, int32_t) {}
void ActionDeleteFSM(Entity *, const float *, int32_t) {}

struct ConditionName
{
  const char *name;
  FSMEntityConditionFunc func;
};
struct ActionName
{
  const char *name;
  FSMEntityActionFunc enter;
  FSMEntityActionFunc leave;
};

constexpr ConditionName Conditions[] = {
    {"true", ConditionTrue}, {"false", EntityFSMConditionFalse}, {"const", EntityFSMConditionConst}, {"fsmFinished", ConditionFSMFinished}};
constexpr ActionName Actions[] = {{"nothing", ActionNothing, ActionNothing},
                                  {"createFSM", ActionCreateFSM, EntityFSMCreateFSMLeave},
                                  {"deleteFSM", ActionDeleteFSM, EntityFSMDeleteFSMLeave}};

const ActionName *FindAction(const char *name)
{
  for (const ActionName &action : Actions)
    if (name && StrICmp(action.name, name) == 0)
      return &action;
  ReportLine("%s: Unknown FSMEntity action function: %s", NoReportStack, name ? name : "");
  return nullptr;
}

} // namespace FSMEntityTypeFile
using namespace FSMEntityTypeFile;

FSMEntityConditionFunc EntityFSMCondition(const char *name)
{
  for (const ConditionName &condition : Conditions)
    if (name && StrICmp(condition.name, name) == 0)
      return condition.func;
  ReportLine("%s: Unknown FSMEntity condition function: %s", NoReportStack, name ? name : "");
  return EntityFSMConditionFalse;
}

FSMEntityActionFunc EntityFSMEnterAction(const char *name)
{
  const ActionName *action = FindAction(name);
  return action ? action->enter : ActionNothing;
}

FSMEntityActionFunc EntityFSMLeaveAction(const char *name)
{
  const ActionName *action = FindAction(name);
  return action ? action->leave : ActionNothing;
}

Ref<FSMEntityType> FSMEntityTypeBank::New(const char *name, FSMEntityConditionFactory condition,
                                          FSMEntityActionFactory enter, FSMEntityActionFactory leave)
{
  if (!name)
    name = "";
  for (int32_t i = 0; i < _types.Size(); i++)
  {
    FSMEntityType *type = _types[i].GetRef();
    if (StrICmp(type->GetName().Text(), name) == 0 && type->GetConditionFactory() == condition &&
        type->GetEnterFactory() == enter && type->GetLeaveFactory() == leave)
      return _types[i];
  }
  ParamEntryHandle cls = GetGameConfig() >> "CfgFSMs" >> name;
  if (!cls || cls->IsError() || !cls->IsClass())
    return Ref<FSMEntityType>();
  Ref<FSMEntityType> type(new FSMEntityType(RefString(name), cls, condition, enter, leave));
  _types.Add(type);
  return type;
}
