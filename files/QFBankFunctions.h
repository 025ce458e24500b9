// What the file server asks of the bank list: to let go of a bank file before the server
// drops that file from its caches. The bank list installs its own object; the default
// object has no banks and agrees at once.
#pragma once

class QFBankFunctions
{
public:
  constexpr QFBankFunctions() = default;
  virtual ~QFBankFunctions() = default;

  // Unloads the bank whose file has the given name, when there is one and it can be
  // unloaded; false when a bank of that file must stay. True here: no banks.
  virtual bool ReleaseFile(const char *name);
  // No bank asks for anything more: false.
  virtual bool ReservedQuery() { return false; }
};

// The installed bank functions; never null.
extern QFBankFunctions *GlobalBankFunctions;
