// Decoders of encoded bank content, found by the name that a bank's "encryption" property
// gives. The program registers none, so encoded tables and entries stay unreadable.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class QIStream;

// A decoder of encoded bank tables and entries.
class IBankDecoder : public RefCount
{
public:
  // Fills size bytes at output from the encoded bytes of in; false when they do not decode.
  virtual bool Decode(void *output, uint32_t size, QIStream &in) = 0;
};

// Makes a new decoder; the argument is the decoder's own (0 for tables and entries).
using BankDecoderFactory = IBankDecoder *(*)(int32_t argument);

// Registers a factory under a name (ASCII case ignored). The registry is emptied at exit.
void RegisterBankDecoder(const char *name, BankDecoderFactory factory);
// Removes a registered name; nothing when it is not there.
void UnregisterBankDecoder(const char *name);
// A new decoder from the factory registered under name; without one, logs
// "Unknown encryption %s" and answers null.
Ref<IBankDecoder> CreateBankDecoder(const char *name, int32_t argument);
