// The marking of named selections that need sections of their own, from the model's
// configuration class and the classes it inherits its section list from.
#include "shapes/Shape.h"

#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "core/AppFrameFunctions.h"

void Shape::MarkConfigSections(const ParamClass *modelsClass, const ParamClass *modelClass)
{
  AutoArray<const ParamClass *> visited;
  ParamEntryHandle current; // keeps an inherited class loaded while it is read
  const ParamClass *cls = modelClass;
  while (cls)
  {
    for (const ParamClass *seen : visited)
    {
      if (seen == cls)
      {
        ReportLine("%s: sectionsInherit loops back to '%s'", modelClass->GetContext().Text(), cls->GetName());
        return;
      }
    }
    visited.Add(cls);

    ParamEntryHandle sections = *cls >> "sections";
    if (ParamEntry *list = sections.GetEntry())
    {
      int32_t count = list->GetSize();
      for (int32_t i = 0; i < count; i++)
      {
        RefString name = (*list)[i].GetValue();
        int32_t index = FindNamedSel(name.Text());
        if (index >= 0)
          _namedSelections[index].SetNeedsSections(true);
      }
    }

    ParamEntryHandle inherit = *cls >> "sectionsInherit";
    RefString parentName = inherit.GetEntry() ? inherit.GetEntry()->GetValue() : RefString();
    if (parentName.GetLength() == 0 || !modelsClass)
      return;
    current = *modelsClass >> parentName.Text();
    const ParamEntry *found = current.GetEntry();
    cls = found && !found->IsError() && found->IsClass() ? current.GetClassEntry() : nullptr;
  }
}
