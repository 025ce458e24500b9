// The registry of bank decoders: (name, factory) pairs in registration order.
#include "files/BankDecoder.h"

#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "core/RefString.h"

namespace
{

struct DecoderEntry
{
  using RelocatableTag = void; // a handle and a function pointer

  RefString _name;
  BankDecoderFactory _factory = nullptr;
};

AutoArray<DecoderEntry> &Registry()
{
  static AutoArray<DecoderEntry> registry;
  return registry;
}

int32_t FindDecoder(const char *name)
{
  AutoArray<DecoderEntry> &registry = Registry();
  for (int32_t i = 0; i < registry.Size(); i++)
    if (StrICmp(registry[i]._name.Text(), name) == 0)
      return i;
  return -1;
}

} // namespace

void RegisterBankDecoder(const char *name, BankDecoderFactory factory)
{
  int32_t index = FindDecoder(name);
  if (index >= 0)
    Registry()[index]._factory = factory;
  else
    Registry().Add(DecoderEntry{RefString(name), factory});
}

void UnregisterBankDecoder(const char *name)
{
  int32_t index = FindDecoder(name);
  if (index >= 0)
    Registry().Delete(index);
}

Ref<IBankDecoder> CreateBankDecoder(const char *name, int32_t argument)
{
  int32_t index = FindDecoder(name);
  if (index < 0)
  {
    LogLine("Unknown encryption %s", name);
    return Ref<IBankDecoder>();
  }
  return Registry()[index]._factory(argument);
}
