#include "script/GameData.h"

#include "core/AppFrameFunctions.h"
#include "script/GameState.h"
#include "script/GameValue.h"

#include <cstring>

namespace
{

thread_local int32_t ReleaseDepth = 0; // nested OnLastRelease calls on this thread

// The objects waiting to be deleted by the outermost release of this thread.
AutoArray<GameData *> &DeferredReleases()
{
  thread_local AutoArray<GameData *> deferred;
  return deferred;
}

} // namespace

void GameData::OnLastRelease()
{
  if (ReleaseDepth >= MaxReleaseDepth)
  {
    DeferredReleases().Add(this);
    return;
  }
  ReleaseDepth++;
  delete this;
  if (ReleaseDepth == 1)
  {
    AutoArray<GameData *> &deferred = DeferredReleases();
    while (deferred.Size() > 0)
    {
      GameData *next = deferred[deferred.Size() - 1];
      deferred.Delete(deferred.Size() - 1);
      delete next;
    }
    deferred.Clear();
  }
  ReleaseDepth--;
}

bool GameData::GetBool() const
{
  LogLine("%s", "Bad conversion: bool");
  return false;
}

float GameData::GetScalar() const
{
  LogLine("%s", "Bad conversion: scalar");
  return 0;
}

RefString GameData::GetString() const
{
  LogLine("%s", "Bad conversion: string");
  return RefString();
}

const GameArrayType &GameData::GetArray() const
{
  LogLine("%s", "Bad conversion: array");
  return EmptyArray();
}

GameArrayType &GameData::GetModifiableArray()
{
  LogLine("%s", "Bad conversion: array");
  return EmptyModifiableArray();
}

GameData *GameData::Clone() const { return nullptr; }

void GameData::SetReadOnly(bool) {}

bool GameData::IsReadOnly() const { return false; }

const char *GameData::GetTypeName() const { return "unknown"; }

bool GameData::IsNil() const { return false; }

bool GameData::CanSerialize() const { return true; }

void GameData::DebugAddRef() { AddRef(); }

void GameData::DebugRelease() { Release(); }

void GameData::GetDebugTypeName(char *buffer, int32_t size) const
{
  // The display name comes from the global state's registered types; before the language
  // core has built that state, the class's own type name stands in.
  if (GGameState)
    CopyDebugText(buffer, size, GGameState->GetTypeName(GetType()).Text());
  else
    CopyDebugText(buffer, size, GetTypeName());
}

void GameData::GetDebugValue(int32_t, char *buffer, int32_t size) const
{
  CopyDebugText(buffer, size, GetText().Text());
}

bool GameData::IsDebugArray() const { return false; }

int32_t GameData::GetDebugItemCount() const { return 0; }

IDebugValue *GameData::GetDebugItem(int32_t) const { return nullptr; }

const GameArrayType &GameData::EmptyArray()
{
  static const NoDestroy<GameArrayType> empty;
  return empty._value;
}

GameArrayType &GameData::EmptyModifiableArray()
{
  static NoDestroy<GameArrayType> empty;
  return empty._value;
}

void CopyDebugText(char *buffer, int32_t size, const char *text)
{
  if (!buffer || size < 1)
    return;
  std::strncpy(buffer, text ? text : "", size_t(size));
  buffer[size - 1] = 0;
}
