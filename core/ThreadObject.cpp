#include "core/ThreadObject.h"

#include "core/AutoArray.h"
#include "core/MemFunctions.h"
#include "core/Mutex.h"

#include <atomic>

namespace
{

// One registered thread.
struct ThreadNameEntry
{
  using RelocatableTag = void; // plain values and a string handle
  uint64_t _key = 0;
  int32_t _number = 0;
  RefString _name;
};

struct ThreadNameTraits
{
  using KeyType = uint64_t;
  static bool IsEqual(uint64_t a, uint64_t b) { return a == b; }
  static const uint64_t &GetKey(const ThreadNameEntry &entry) { return entry._key; }
};

// The registry of thread names; emptied at exit.
class ThreadNameRegistry
{
  Mutex _lock; // threads may register from anywhere
  FindArrayKey<ThreadNameEntry, ThreadNameTraits> _entries;

public:
  void Register(uint64_t key, int32_t number, const char *name)
  {
    ScopeLock<Mutex> lock(_lock);
    if (_entries.Find(key) >= 0)
      return;
    ThreadNameEntry &entry = _entries.Append();
    entry._key = key;
    entry._number = number;
    entry._name = RefString(name);
  }
  // The entry's name and number, when there is one.
  bool Get(uint64_t key, RefString *name, int32_t *number)
  {
    ScopeLock<Mutex> lock(_lock);
    int32_t index = _entries.Find(key);
    if (index < 0)
      return false;
    if (name)
      *name = _entries[index]._name;
    if (number)
      *number = _entries[index]._number;
    return true;
  }
};

ThreadNameRegistry &GetRegistry()
{
  static ThreadNameRegistry registry;
  return registry;
}

// How many thread objects CreateThreadObject has made.
std::atomic<int32_t> ThreadObjectCount{0};

} // namespace

ThreadObject::ThreadObject(uint32_t stackSize, ThreadObjectFunction function, void *argument)
    : ThreadBase(1, stackSize), _function(function), _argument(argument)
{
}

ThreadObject::~ThreadObject() { JoinOnDestroy(); }

int32_t ThreadObject::Run()
{
  GMemFunctions->OnThreadBegin();
  if (_function)
    _function(_argument);
  GMemFunctions->OnThreadEnd();
  return 0;
}

ThreadObject *CreateThreadObject(uint32_t stackSize, ThreadObjectFunction function, void *argument, int32_t number,
                                 const char *name)
{
  auto *thread = new ThreadObject(stackSize, function, argument);
  thread->Start();
  RegisterThreadName(uint64_t(++ThreadObjectCount), number, name);
  return thread;
}

void RegisterThreadName(uint64_t key, int32_t number, const char *name) { GetRegistry().Register(key, number, name); }

RefString GetThreadName(uint64_t key)
{
  RefString name;
  GetRegistry().Get(key, &name, nullptr);
  return name;
}

int32_t GetThreadNumber(uint64_t key)
{
  int32_t number = -1;
  GetRegistry().Get(key, nullptr, &number);
  return number;
}
