// The configuration of an editable model: the model's own ".cfg" file merged over the folder
// configuration files found by walking up the folders (nearest last), and the classes the
// loader reads from it: the model's class in CfgModels (falling back to the game config and
// to a class "default") and CfgSkeletons. A ModelConfig lives for one editable load.
#pragma once

#include "config/ParamEntryHandle.h"
#include "config/ParamFile.h"
#include "core/RefString.h"

class GameDataNamespace;

class ModelConfig : public ParamFile
{
  ParamEntryHandle _modelClass;      // the chosen CfgModels class of the model, or none
  ParamEntryHandle _modelsClass;     // the CfgModels class that holds _modelClass, or none
  ParamEntryHandle _skeletonsClass;  // CfgSkeletons of this configuration, or none
  ParamEntryHandle _ownModelsHolder; // this configuration's CfgModels, held when its "default" is chosen

public:
  // Loads the configuration of the model fileName (backslash separated content path) with
  // an evaluator over space, and chooses its classes. An empty name leaves it empty; a name
  // that is not a safe content path is reported and leaves it empty.
  ModelConfig(const char *fileName, GameDataNamespace *space);
  ~ModelConfig() override;

  // The chosen class of the model, or null.
  ParamClass *GetModelClass() const { return _modelClass.GetClassEntry(); }
  // The CfgModels class that holds the model's class, or null.
  ParamClass *GetModelsClass() const { return _modelsClass.GetClassEntry(); }
  // CfgSkeletons of this configuration, or null.
  ParamClass *GetSkeletonsClass() const { return _skeletonsClass.GetClassEntry(); }

  // Loads the configuration files and chooses the classes.
  void SelectClasses(const char *fileName, GameDataNamespace *space);
  // Loads the model's own file over the folder chain above it.
  void LoadFiles(const char *fileName, GameDataNamespace *space);
  // Loads the file of the folder folderPath (ending in a backslash, or empty for the top)
  // and, unless it declares "root", the folders above it first.
  void LoadFolderFiles(const char *folderPath, GameDataNamespace *space);

  // The class name of the model file fileName: the file part cut at its first ".", with
  // " ", "-", "/", "(" and ")" made "_" (old-barn (1).p3d gives old_barn__1_).
  static RefString ModelName(const char *fileName);
  // The name of the model's own configuration file: the extension of the file part
  // replaced by ".cfg" (appended when it has none).
  static RefString OwnConfigName(const char *fileName);
};
