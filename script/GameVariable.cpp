#include "script/GameVariable.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"

#include <atomic>

namespace
{

// Stamps are handed out in blocks: each thread takes a block of its own from the shared
// count and numbers its changes within it, so no two changes anywhere get the same stamp
// and only one change in a block's worth costs an atomic step.
constexpr uint64_t VariableStampBlock = uint64_t(1) << 20;
std::atomic<uint64_t> LastVariableStampBlock{0};
thread_local uint64_t NextVariableTableStamp = 0; // at a block's start: a new block is due

} // namespace

void StampedVariableTable::Restamp()
{
  uint64_t &next = NextVariableTableStamp;
  if ((next & (VariableStampBlock - 1)) == 0)
    next = (LastVariableStampBlock.fetch_add(1, std::memory_order_relaxed) + 1) * VariableStampBlock;
  _stamp = next++;
  GameVarChainEpoch::Advance();
}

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

int32_t GameVariable::Serialize(ParamArchive &archive)
{
  if (int32_t r = archive.SerializeString("name", _name, 1))
    return r;
  if (archive.IsLoading() && archive.GetPass() == 2)
  {
    RefString name;
    archive.SetPass(1);
    int32_t r = archive.SerializeString("name", name, 1);
    archive.SetPass(2);
    if (r)
      return r;
    if (StrICmp(name.Text(), _name.Text()) != 0)
    {
      archive.SetErrorContext("");
      ReportLine("Variable name changed: %s!=%s in %s", _name.Text(), name.Text(),
                 ParamArchive::LastErrorContext().Text());
      return 3;
    }
  }
  if (int32_t r = _value.Serialize(archive))
  {
    ReportLine("Error loading/saving variable %s", _name.Text());
    return r;
  }
  return archive.SerializeBool("readOnly", _readOnly, 1);
}
