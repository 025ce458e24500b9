// ParamFile, the root class of a loaded config: its name (the file it was read from), its
// evaluator, and the list of its classes that may be unloaded, which makes the file a cache
// of memory released on demand.
#pragma once

#include "config/ParamClass.h"
#include "core/Links.h"
#include "core/MemoryFreeOnDemand.h"

class Evaluator;
class GameDataNamespace;
class GameVarSpace;
class ParamFile;
class ParamFileContext;
class QFBank;
class SerializeBinStream;
class QIStream;
class QOStream;
class QOStrStream;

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
  bool _syntaxErrorsFatal = false;       // a syntax error in text ends the program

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

  // Whether a syntax error in text read into this file ends the program (start-up content:
  // the core config, addons) or only fails that load with the file and line in the log
  // (everything read while the server runs). Not fatal until set; kept through Clear.
  void SetSyntaxErrorsFatal(bool fatal) { _syntaxErrorsFatal = fatal; }
  bool AreSyntaxErrorsFatal() const { return _syntaxErrorsFatal; }

  // --- Loading and saving by file name ---
  // Reads the text file name through the installed preprocessor (ParseStream): 0; 7 ("No
  // such file") when the file does not exist, the file left as it was; 3 when the
  // preprocessor fails; the stream's error when reading fails; else ParseStream's result.
  // The file takes the name.
  int32_t Parse(const char *name, IParamClassSource *source = nullptr, GameVarSpace *parent = nullptr,
                GameDataNamespace *space = nullptr);
  // The same for the entry name of bank (7 when the bank does not hold it); the classes'
  // source is a new source that never unloads.
  int32_t ParseBank(QFBank &bank, const char *name, GameVarSpace *parent = nullptr, GameDataNamespace *space = nullptr);
  // Adds the words of the file name (preprocessed) as ParseWordList does; 7 when the file
  // does not exist, 3 when the preprocessor fails.
  int32_t ParseWordListFile(const char *name, GameVarSpace *parent = nullptr, GameDataNamespace *space = nullptr);
  // Empties the file, names it and reads the binarized file name with source and context
  // (ParseBinStream): 0; 7 when the file does not exist; the stream's error when it cannot
  // be read; else ParseBinStream's result (1 when it is not binarized).
  int32_t ParseBinContext(const char *name, IParamClassSource *source, ParamFileContext &context,
                          GameVarSpace *parent = nullptr, GameDataNamespace *space = nullptr);
  // The same with a fresh context; true on success.
  bool ParseBin(const char *name, IParamClassSource *source = nullptr, GameVarSpace *parent = nullptr,
                GameDataNamespace *space = nullptr);
  // The same for the entry name of bank (7 when the bank does not hold it), with a fresh
  // context and a new source that never unloads.
  int32_t ParseBinBank(QFBank &bank, const char *name, GameVarSpace *parent = nullptr,
                       GameDataNamespace *space = nullptr);
  // Reads the file name in whichever form it has: binarized, or, only when its first four
  // bytes are not the binarized magic, as text. True on success; false for a missing file.
  bool Load(const char *name, IParamClassSource *source = nullptr, GameVarSpace *parent = nullptr,
            GameDataNamespace *space = nullptr);
  // The same for the entry name of bank (ParseBinBank, then ParseBank).
  bool LoadBank(QFBank &bank, const char *name, GameVarSpace *parent = nullptr, GameDataNamespace *space = nullptr);
  // Writes the file binarized to the file name through a temporary file renamed over the
  // old one; true on success (a failure leaves the old file as it was).
  bool SaveBin(const char *name);

  // --- Text ---
  // Empties the file and reads config text from in: a new evaluator (made with parent and
  // space) computes its expressions; source, when given, becomes the source of every class
  // (wrapped so that classes read from text are never unloaded). 0, 2 when the stream
  // failed, or 3 for a syntax error or text after the end of the root.
  int32_t ParseStream(QIStream &in, IParamClassSource *source = nullptr, GameVarSpace *parent = nullptr,
                      GameDataNamespace *space = nullptr);
  // Adds the words of in as string entries "Line1", "Line2" ... (the file is not emptied);
  // a new evaluator as for ParseStream. 0, or 3 for a name already present.
  int32_t ParseWordList(QIStream &in, GameVarSpace *parent = nullptr, GameDataNamespace *space = nullptr);

  // Writes every entry as config text at the level, with no class frame.
  void Save(QOStream &out, int32_t level, const char *eol) const override;
  // Writes the file as config text to the file name (lines ended by "\r\n"), through a
  // temporary file renamed over the old one. A name in the tree that would not read back
  // (see IsSavableName) is reported and nothing is written (LSStructure); a failed write
  // gives LSUnknownError and leaves the old file as it was; 0 on success.
  int32_t Save(const char *name) const;

  // --- Binarized form ---
  // Reads (or writes, by f's direction) the header and the tree of a binarized config with
  // source and context; errors are left in f. Reading leaves f at the variable table and
  // makes the file releasable memory exactly when the classes' source can unload.
  void SerializeBinFile(SerializeBinStream &f, IParamClassSource *source, ParamFileContext &context);
  // Empties the file and reads a binarized config from in with context, then the variable
  // table into the file's evaluator (made with parent and space when the file has none).
  // 0, 1 when the data is not binarized (the magic differs), 3 for a rejected version, 4
  // for damaged data.
  int32_t ParseBinStream(QIStream &in, IParamClassSource *source, ParamFileContext &context,
                         GameVarSpace *parent = nullptr, GameDataNamespace *space = nullptr);
  // The same with a fresh context; true on success.
  bool ParseBinStream(QIStream &in, IParamClassSource *source = nullptr, GameVarSpace *parent = nullptr,
                      GameDataNamespace *space = nullptr);
  // Writes the file in the binarized form (version 8) and its evaluator's variable table
  // (an evaluator is made when the file has none); true when nothing failed.
  bool SaveBinStream(QOStream &out);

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

private:
  // Parse and ParseBank: the file name, or the entry name of bank when given.
  int32_t ParseText(QFBank *bank, const char *name, IParamClassSource *source, GameVarSpace *parent,
                    GameDataNamespace *space);
  // Reads a binarized config from in into the emptied file (see ParseBinStream).
  int32_t ReadBin(QIStream &in, IParamClassSource *source, ParamFileContext &context, GameVarSpace *parent,
                  GameDataNamespace *space);
};
