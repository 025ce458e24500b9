// The server config file read into the server component (ReadConfig) and the public keys
// that signature checks accept (LoadPublicKeys).
#include "network/NetworkServerComponent.h"

#include "app/KDPFrameFunctions.h"
#include "config/ParamArrayValue.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/DataSignature.h"
#include "network/NetworkServer.h"


namespace NetworkServerConfigFile
{

// The folder of the accepted public keys, in the working folder, and their file pattern.
constexpr const char *KeysFolder = "Keys\\";
constexpr const char *KeyPattern = "*.jqkey";

// The text of a key; absent leaves text as it was.
void ReadText(const ParamFile &config, const char *key, RefString &text)
{
  if (ParamEntryHandle entry = config.FindEntry(key))
    text = entry->GetValue();
}
void ReadFloat(const ParamFile &config, const char *key, float &value)
{
  if (ParamEntryHandle entry = config.FindEntry(key))
    value = entry->GetFloat();
}
void ReadBool(const ParamFile &config, const char *key, bool &value)
{
  if (ParamEntryHandle entry = config.FindEntry(key))
    value = entry->GetBool();
}

// The items of an array key as texts; false when the key is absent or no array.
bool ReadTexts(const ParamFile &config, const char *key, AutoArray<RefString> &texts)
{
  ParamEntryHandle entry = config.FindEntry(key);
  if (!entry || !entry->IsArray())
    return false;
  texts.Resize(0);
  for (int32_t i = 0; i < entry->GetSize(); i++)
    texts.Add((*entry)[i].GetValue());
  return true;
}

// "none", "short" or "full", case ignored; -1 for anything else.
int32_t TimeStampMode(const ParamFile &config)
{
  ParamEntryHandle entry = config.FindEntry("timeStampFormat");
  if (!entry || !entry->IsTextValue())
    return -1;
  RefString text = entry->GetValue();
  if (StrICmp(text.Text(), "none") == 0)
    return ReportPrefixNone;
  if (StrICmp(text.Text(), "short") == 0)
    return ReportPrefixTime;
  if (StrICmp(text.Text(), "full") == 0)
    return ReportPrefixDateTime;
  return -1;
}

struct KeyScan
{
  AutoArray<PublicKey> *keys;
  RefString folder; // program form, ending in "\"
};

bool LoadKeyFile(const char *, const char *name, void *context)
{
  KeyScan &scan = *static_cast<KeyScan *>(context);
  RefString path = scan.folder + name;
  PublicKey key;
  if (LoadPublicKey(key, path.Text()) && !key._name.IsEmpty())
    scan.keys->Add(key);
  else
    LogLine("Cannot load the public key '%s': no key file", path.Text());
  return false;
}

} // namespace NetworkServerConfigFile

const char *NetworkServer::GetEventScriptKey(int32_t event)
{
  static constexpr const char *Keys[EventScriptCount] = {"OnUserConnected", "OnUserDisconnected", "OnHackedData",
                                                         "OnDifferentData", "OnUnsignedData",     "RegularCheck"};
  return event >= 0 && event < EventScriptCount ? Keys[event] : "";
}

bool NetworkServer::ReadConfig(const RefString &path)
{
  using namespace NetworkServerConfigFile;
  _dedicated = true;
  // Creation has reported a file it cannot read; the parser reports one that does not
  // parse. Either reads as empty: the server runs on the defaults. A config creation has
  // parsed already is taken as it is, so its faults are reported once.
  if (_parsedConfig)
  {
    _config.Clear();
    _config.Update(*_parsedConfig, false);
    _parsedConfig = nullptr;
  }
  else
    ParseServerConfig(_config, path, false);

  _missionCycleIndex = -1;
  _motdInterval = 5;
  ReadFloat(_config, "motdInterval", _motdInterval);
  AutoArray<RefString> motd;
  if (ReadTexts(_config, "motd", motd))
    for (const RefString &line : motd)
      _motd.Add(line);

  _voteThreshold = 0.5f;
  ReadFloat(_config, "voteThreshold", _voteThreshold);
  ReadText(_config, "reportingIP", _reportingIP);
  ReadBool(_config, "equalModRequired", _equalModRequired);

  bool verify = false;
  ReadBool(_config, "verifySignatures", verify);
  if (verify)
    LoadPublicKeys(1);

  ReadBool(_config, "persistent", _persistent);
  ReadTexts(_config, "additionalSignedFiles", GetAdditionalSignedFiles());

  _maxPlayers = 64;
  if (ParamEntryHandle entry = _config.FindEntry("maxPlayers"))
    _maxPlayers = entry->GetInt();

  int32_t mode = TimeStampMode(_config);
  if (mode >= 0)
    SetReportPrefixMode(mode);

  for (int32_t i = 0; i < EventScriptCount; i++)
    ReadText(_config, GetEventScriptKey(i), _eventScripts[i]);
  return true;
}

void NetworkServer::LoadPublicKeys(int32_t level)
{
  using namespace NetworkServerConfigFile;
  _verifySignatures = true;
  SetSignatureCheckLevel(level);
  KeyScan scan{&GetAcceptedKeys(), RefString(KeysFolder)};
  ForEachMatchingFile(KeysFolder, KeyPattern, &LoadKeyFile, &scan);
  // The profile's keys would count only for a server that is not dedicated; once the
  // config is read it always is.
}

bool NetworkServer::RunEventScript(int32_t, int32_t) { return false; }

void NetworkServer::AddSignatureKey(const RefString &name)
{
  PublicKey key;
  key._name = name;
  GetAcceptedKeys().Add(key);
}
