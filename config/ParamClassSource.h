// IParamClassSource, what a config class was read from: it tells whether the classes it
// produced may be unloaded from memory and reads such a class again from its file position.
#pragma once

#include "core/InternedString.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

class ParamClass;
class ParamClassPlaceholder;
class ParamFile;
class ParamFileContext;

// The source of config classes; shared by the classes it produced (counted).
class IParamClassSource : public RefCount
{
public:
  // Asks for the file bytes of a class (offset and size); true when they are available now.
  virtual bool RequestClassData(int32_t offset, int32_t size) = 0;
  // Reads the body of cls (named name) from the class's file position.
  virtual void LoadClass(ParamClass &cls, const char *name) = 0;
  // Reads the base-class name of a class that is not loaded; true when it could be read.
  virtual bool LoadBaseName(RefString &name, const ParamClassPlaceholder &placeholder) = 0;
  // The file whose unload list holds this source's classes, or null.
  virtual ParamFile *GetFile() const = 0;
  // The owner name.
  virtual InternedString GetOwnerName() const = 0;
  // The owner name, ":" and the source name.
  virtual RefString GetDebugName() const = 0;
  // What the classes are read from.
  virtual RefString GetSourceName() const = 0;
  // Sets the owner name.
  virtual void SetOwnerName(const char *name) = 0;
  // Whether classes of this source may be unloaded.
  virtual bool CanUnload() const = 0;
  // Fills context from the header values of the file remembered when it was read, so that a
  // class can be read again without the header; false (the default) when it cannot.
  virtual bool GetFileContext(ParamFileContext &context) const
  {
    (void)context;
    return false;
  }
  // Remembers the header values of context (nothing by default).
  virtual void SetFileContext(const ParamFileContext &context) { (void)context; }
};
