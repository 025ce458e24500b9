#include "script/GameVariable.h"

char *GameVariable::GetName(char *buffer, int32_t size) const
{
  CopyDebugText(buffer, size, _name.Text());
  return buffer;
}

IDebugValue *GameVariable::GetValue() const
{
  GameData *data = _value.GetData();
  if (!data)
    return nullptr;
  data->DebugAddRef();
  return data;
}

bool CollectVariables(GameVariableTable &table, IDebugVariable **array, int32_t capacity, int32_t &index)
{
  bool full = false;
  table.ForEach(
      [&](GameVariable &variable)
      {
        if (full)
          return;
        if (index >= capacity)
        {
          full = true;
          return;
        }
        array[index++] = &variable;
      });
  return full;
}
