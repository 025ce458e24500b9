// ParamFile, the root class of a loaded config: its name (the file it was read from), its
// evaluator, and the list of its classes that may be unloaded, which makes the file a cache
// of memory released on demand.
#pragma once

#include "config/ParamClass.h"
#include "core/Links.h"
#include "core/MemoryFreeOnDemand.h"

class Evaluator;
class ParamFile;

// The object that weak links to a file (the file links of values) track; it lives and dies
// with its file.
class ParamFileLinkTarget : public RemoveLLinks
{
public:
  explicit ParamFileLinkTarget(ParamFile *file) : _file(file) {}
  ParamFile *const _file;
};

// The root class of a config. Classes of a streamed file that nothing holds wait on the
// unload list, oldest first; when memory runs short the file unloads them from the front
// into placeholders, at a fixed estimate of 200 bytes per class.
class ParamFile : public ParamClass, public MemoryFreeOnDemandHelper
{
  friend struct ParamFileLinkTraits;

  ParamFileLinkTarget _linkTarget{this}; // what value links to the file track
  Evaluator *_evaluator = nullptr;       // owned, or null
  TLinkBidir<0> _unloadList;             // head of the classes that may be unloaded
  int32_t _unloadCount = 0;              // number of classes on the list

public:
  // The bytes counted per class on the unload list and per class unloaded.
  static constexpr uint32_t BytesPerClass = 200;

  // An empty file: no name, no entries, no evaluator, not releasable memory.
  ParamFile();
  // Empties the file, takes every class off its unload list and leaves the list of
  // releasable memory.
  ~ParamFile() override;

  using ParamEntry::operator new;
  using ParamEntry::operator delete;

  size_t GetOwnSize() const override { return sizeof(*this); }
  // The file itself.
  ParamFile *GetFile() const override { return const_cast<ParamFile *>(this); }
  // Empties the whole file: releases the links of its tree, destroys every entry, empties
  // the name, drops the evaluator and the source (and so stops being releasable memory).
  void Clear() override;

  // The evaluator, or null.
  Evaluator *GetEvaluator() const { return _evaluator; }
  // Makes evaluator (taken over; null allowed) the file's evaluator, deleting the old one
  // when it differs.
  void SetEvaluator(Evaluator *evaluator);

  // Registers or unregisters the file as releasable memory according to source, then makes
  // it the source of the file and every class in it.
  void SetFileSource(IParamClassSource *source);
  // Takes the file out of the list of releasable memory and registers it again only when
  // source can unload.
  void UpdateFreeOnDemand(IParamClassSource *source);

  // --- The unload list ---
  // Number of classes on the list.
  int32_t GetUnloadCount() const { return _unloadCount; }
  // The class whose last lock went the longest ago, or null.
  ParamClass *GetFirstUnloadable() const;
  // The class after cls on the list, or null.
  ParamClass *GetNextUnloadable(const ParamClass *cls) const;
  // Puts cls (not on a list) at the end of the list.
  void AppendToUnloadList(ParamClass *cls);
  // Takes cls (on this list) off the list.
  void TakeFromUnloadList(ParamClass *cls);

  // --- Releasable memory ---
  // Unloads the class at the front of the list; answers 200 per class that left the list,
  // 1 when nothing did, 0 when the list is empty.
  uint32_t FreeOneItem() override;
  // 0.2.
  float Priority() override { return 0.2f; }
  // 200 per class on the list.
  uint32_t MemoryControlled() override { return BytesPerClass * uint32_t(_unloadCount); }
  // The file name after its last backslash, or after a leading drive and colon.
  RefString GetDebugName() override;
};
