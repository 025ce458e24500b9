#include "shapes/ModelConfig.h"

#include "config/EvaluatorFunctions.h"
#include "config/GameConfig.h"
#include "core/AppFrameFunctions.h"
#include "core/UnixPath.h"

#include <cstring>
#include <string>

namespace ModelConfigFile
{

// The position after the last backslash of name (0 when it has none).
size_t FilePartStart(const std::string &name)
{
  size_t slash = name.rfind('\\');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Parses the text config name into file; whether it gave any entry.
bool ParseInto(ParamFile &file, const std::string &name, GameDataNamespace *space)
{
  file.Parse(name.c_str(), nullptr, nullptr, space);
  return file.GetEntryCount() > 0;
}

// The class a lookup found; null for none, the error entry of a failed lookup or a value.
bool IsFoundClass(const ParamEntryHandle &handle)
{
  const ParamEntry *entry = handle.GetEntry();
  return entry && !entry->IsError() && entry->IsClass();
}

} // namespace ModelConfigFile

ModelConfig::ModelConfig(const char *fileName, GameDataNamespace *space)
{
  SelectClasses(fileName, space);
}

ModelConfig::~ModelConfig()
{
  // The handles lock classes of this tree: release them before the tree goes.
  _modelClass = ParamEntryHandle();
  _modelsClass = ParamEntryHandle();
  _skeletonsClass = ParamEntryHandle();
  _ownModelsHolder = ParamEntryHandle();
}

RefString ModelConfig::ModelName(const char *fileName)
{
  std::string name(fileName ? fileName : "");
  name.erase(0, ModelConfigFile::FilePartStart(name));
  size_t dot = name.find('.');
  if (dot != std::string::npos)
    name.resize(dot);
  for (char &c : name)
    if (c == ' ' || c == '-' || c == '/' || c == '(' || c == ')')
      c = '_';
  return RefString(name.c_str());
}

RefString ModelConfig::OwnConfigName(const char *fileName)
{
  std::string name(fileName ? fileName : "");
  size_t start = ModelConfigFile::FilePartStart(name);
  if (start == 0 && name.size() >= 2 && name[1] == ':')
    start = 2;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot >= start)
    name.resize(dot);
  name += ".cfg";
  return RefString(name.c_str());
}

void ModelConfig::LoadFolderFiles(const char *folderPath, GameDataNamespace *space)
{
  std::string path(folderPath ? folderPath : "");
  if (path.find('\\') == std::string::npos)
  {
    // The top of the walk: the content root's own file is the base.
    Parse("model.cfg", nullptr, nullptr, space);
    return;
  }
  std::string folder = path.substr(0, path.size() - 1);
  std::string folderName = folder.substr(ModelConfigFile::FilePartStart(folder));
  size_t dot = folderName.find('.');
  if (dot != std::string::npos)
    folderName.resize(dot);

  ParamFile folderFile;
  if (!ModelConfigFile::ParseInto(folderFile, folder + "\\" + folderName + ".cfg", space))
    ModelConfigFile::ParseInto(folderFile, path + "model.cfg", space);

  if (!folderFile.FindEntry("root").GetEntry())
  {
    size_t slash = folder.rfind('\\');
    LoadFolderFiles(slash == std::string::npos ? "" : folder.substr(0, slash + 1).c_str(), space);
  }
  Update(folderFile, false);
}

void ModelConfig::LoadFiles(const char *fileName, GameDataNamespace *space)
{
  SetEvaluator(GlobalEvaluatorFunctions->CreateEvaluator(nullptr, space, true));

  std::string name(fileName);
  ParamFile ownFile;
  ModelConfigFile::ParseInto(ownFile, OwnConfigName(fileName).Text(), space);

  size_t start = ModelConfigFile::FilePartStart(name);
  if (start > 0)
    LoadFolderFiles(name.substr(0, start).c_str(), space);
  // Parsing the top file directly may have replaced the evaluator; the merged configuration
  // evaluates with one over the namespace either way.
  if (!GetEvaluator())
    SetEvaluator(GlobalEvaluatorFunctions->CreateEvaluator(nullptr, space, true));

  Update(ownFile, false);
  SetFile(this);
}

void ModelConfig::SelectClasses(const char *fileName, GameDataNamespace *space)
{
  if (!fileName || !*fileName)
    return;
  // The walk opens files named after the model's path: only content paths inside the root.
  if (!IsSafeContentPath(fileName))
  {
    ReportLine("Model configuration: refused path '%s'", fileName);
    return;
  }
  LoadFiles(fileName, space);

  RefString modelName = ModelName(fileName);
  ParamEntryHandle ownModels;
  if (FindEntry("CfgModels").GetEntry())
  {
    ownModels = *this >> "CfgModels";
    if (!ModelConfigFile::IsFoundClass(ownModels))
      ownModels = ParamEntryHandle();
    if (ParamClass *models = ownModels.GetClassEntry())
    {
      ParamEntryHandle model = models->FindEntry(modelName.Text());
      if (ModelConfigFile::IsFoundClass(model))
      {
        _modelClass = model;
        _modelsClass = ownModels;
      }
    }
  }
  _skeletonsClass = FindEntry("CfgSkeletons");
  if (!ModelConfigFile::IsFoundClass(_skeletonsClass))
    _skeletonsClass = ParamEntryHandle();

  ParamFile &game = GetGameConfig();
  if (!_modelsClass.GetEntry() && game.FindEntry("CfgModels").GetEntry())
  {
    ParamEntryHandle mainModels = game >> "CfgModels";
    if (!ModelConfigFile::IsFoundClass(mainModels))
      mainModels = ParamEntryHandle();
    ParamClass *mainClass = mainModels.GetClassEntry();
    ParamEntryHandle mainModel = mainClass ? mainClass->FindEntry(modelName.Text()) : ParamEntryHandle();
    if (ModelConfigFile::IsFoundClass(mainModel))
    {
      _modelClass = mainModel;
      _modelsClass = mainModels;
    }
    else if (ParamClass *own = ownModels.GetClassEntry())
    {
      ParamEntryHandle fallback = *own >> "default";
      if (ModelConfigFile::IsFoundClass(fallback))
      {
        _modelClass = fallback;
        _modelsClass = ownModels;
        _ownModelsHolder = ownModels;
      }
    }
    else if (mainClass)
    {
      ParamEntryHandle fallback = *mainClass >> "default";
      if (ModelConfigFile::IsFoundClass(fallback))
      {
        _modelClass = fallback;
        _modelsClass = mainModels;
      }
    }
  }
}
