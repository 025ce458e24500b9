// Test helper: data classes with one member of every data type, their formats, and a scope
// that installs them as two message types of a freshly built registry (and puts the
// registry back as it was afterwards). The rows of every owner of message types are
// installed too.
#pragma once

#include "app/MessageTypeOwners.h"
#include "network/formats/MessageFormats.h"

#include <random>

// An embedded object: a few small items.
class MessageTestInner : public NetworkMessage
{
public:
  int32_t _count = 0;
  RefString _label;
  Vector3P _where;

  static NetworkMessageFormat &CreateFormat(int32_t, NetworkMessageFormat &format)
  {
    format.AddItem("count", DataInteger, CompSigned);
    *format.Specs(format.AddItem("label", DataString, CompSigned)).GetString() = "unit";
    format.AddItem("where", DataVector, CompPosition);
    return format;
  }
  static void BindFormat(NetworkMessageFormatBase &format)
  {
    format.Bind("count", &MessageTestInner::_count);
    format.Bind("label", &MessageTestInner::_label);
    format.Bind("where", &MessageTestInner::_where);
  }
  static NetworkMessage *New(int32_t) { return new MessageTestInner(); }
};

// One member per data type and compression the formats use.
class MessageTestAll : public NetworkMessage
{
public:
  bool _flag = false;
  int32_t _plain = 0, _unsigned = 0, _signed = 0, _stamp = 0;
  int64_t _big = 0;
  float _f0 = 0, _f4 = 0, _f5 = 0, _f6 = 0, _f7 = 0, _f8 = 0, _f9 = 0;
  RefString _text, _tabled, _move;
  RawBytes _raw;
  Vector3P _vector, _unit, _position;
  Matrix3P _matrix, _orientation;
  BoolArray _bools;
  IntArray _ints;
  FloatArray _floats;
  StringArray _strings;
  WeightedStringArray _weighted;
  Ref<NetworkMessage> _object, _optional;
  NetworkMessageArray _objects;
  NetworkId _id;
  NetworkIdArray _ids;
  Int64Array _bigs;
  Block36 _block;
  Record16Array _records;
  LocalizedString _localized;
  LocalizedStringArray _localizeds;

  static int32_t &InnerType()
  {
    static int32_t type = 0;
    return type;
  }

  static NetworkMessageFormat &CreateFormat(int32_t, NetworkMessageFormat &f)
  {
    f.AddItem("flag", DataBool, CompNone);
    *f.Specs(f.AddItem("plain", DataInteger, CompNone)).GetInt() = 77;
    f.AddItem("unsigned", DataInteger, CompUnsigned);
    f.AddItem("signed", DataInteger, CompSigned);
    f.AddItem("time", DataTime, CompNone);
    f.AddItem("big", DataInt64, CompNone);
    f.AddItem("f0", DataFloat, CompNone);
    f.AddItem("f4", DataFloat, CompUnitByte);
    f.AddItem("f5", DataFloat, CompDoubleUnitByte);
    f.AddItem("f6", DataFloat, CompSignedUnitByte);
    f.AddItem("f7", DataFloat, CompAngleByte);
    f.AddItem("f8", DataFloat, CompUnitVarint);
    f.AddItem("f9", DataFloat, CompAngleVarint);
    f.AddItem("text", DataString, CompNone);
    f.AddItem("tabled", DataString, CompSigned);
    f.AddItem("move", DataString, CompSecondTable);
    f.AddItem("raw", DataRawBytes, CompNone);
    f.AddItem("vector", DataVector, CompNone);
    f.AddItem("unit", DataVector, CompUnitByte);
    f.AddItem("position", DataVector, CompPosition);
    f.AddItem("matrix", DataMatrix, CompNone);
    f.AddItem("orientation", DataMatrix, CompOrientation);
    f.AddItem("bools", DataBoolArray, CompNone);
    f.AddItem("ints", DataIntegerArray, CompSigned);
    f.AddItem("floats", DataFloatArray, CompUnitByte);
    f.AddItem("strings", DataStringArray, CompSigned);
    f.AddItem("weighted", DataWeightedStringArray, CompNone);
    *f.Specs(f.AddItem("object", DataObject, CompNone)).GetObjectRef() = InnerType();
    *f.Specs(f.AddItem("optional", DataOptionalObject, CompNone)).GetObjectRef() = InnerType();
    *f.Specs(f.AddItem("objects", DataObjectArray, CompNone)).GetObjectRef() = InnerType();
    f.AddItem("id", DataNetworkId, CompNone);
    f.AddItem("ids", DataNetworkIdArray, CompNone);
    f.AddItem("bigs", DataInt64Array, CompNone);
    f.AddItem("block", DataBlock36, CompNone);
    f.AddItem("records", DataRecord16Array, CompNone);
    f.AddItem("localized", DataLocalizedString, CompSigned);
    f.AddItem("localizeds", DataLocalizedStringArray, CompNone);
    return f;
  }
  static void BindFormat(NetworkMessageFormatBase &f)
  {
    f.Bind("flag", &MessageTestAll::_flag);
    f.Bind("plain", &MessageTestAll::_plain);
    f.Bind("unsigned", &MessageTestAll::_unsigned);
    f.Bind("signed", &MessageTestAll::_signed);
    f.Bind("time", &MessageTestAll::_stamp);
    f.Bind("big", &MessageTestAll::_big);
    f.Bind("f0", &MessageTestAll::_f0);
    f.Bind("f4", &MessageTestAll::_f4);
    f.Bind("f5", &MessageTestAll::_f5);
    f.Bind("f6", &MessageTestAll::_f6);
    f.Bind("f7", &MessageTestAll::_f7);
    f.Bind("f8", &MessageTestAll::_f8);
    f.Bind("f9", &MessageTestAll::_f9);
    f.Bind("text", &MessageTestAll::_text);
    f.Bind("tabled", &MessageTestAll::_tabled);
    f.Bind("move", &MessageTestAll::_move);
    f.Bind("raw", &MessageTestAll::_raw);
    f.Bind("vector", &MessageTestAll::_vector);
    f.Bind("unit", &MessageTestAll::_unit);
    f.Bind("position", &MessageTestAll::_position);
    f.Bind("matrix", &MessageTestAll::_matrix);
    f.Bind("orientation", &MessageTestAll::_orientation);
    f.Bind("bools", &MessageTestAll::_bools);
    f.Bind("ints", &MessageTestAll::_ints);
    f.Bind("floats", &MessageTestAll::_floats);
    f.Bind("strings", &MessageTestAll::_strings);
    f.Bind("weighted", &MessageTestAll::_weighted);
    f.Bind("object", &MessageTestAll::_object);
    f.Bind("optional", &MessageTestAll::_optional);
    f.Bind("objects", &MessageTestAll::_objects);
    f.Bind("id", &MessageTestAll::_id);
    f.Bind("ids", &MessageTestAll::_ids);
    f.Bind("bigs", &MessageTestAll::_bigs);
    f.Bind("block", &MessageTestAll::_block);
    f.Bind("records", &MessageTestAll::_records);
    f.Bind("localized", &MessageTestAll::_localized);
    f.Bind("localizeds", &MessageTestAll::_localizeds);
  }
  static NetworkMessage *New(int32_t) { return new MessageTestAll(); }
};

// Installs MessageTestAll as type allType and MessageTestInner as innerType (and any
// further rows) into a rebuilt registry; restores the previous rows and empties the
// registry when it ends.
class MessageTestRegistry
{
public:
  static constexpr int32_t AllType = 12;
  static constexpr int32_t InnerType = 110;

  explicit MessageTestRegistry(std::initializer_list<std::pair<int32_t, MessageTypeRow>> extra = {})
  {
    ReleaseMessageFormats();
    InstallMessageTypeOwners();
    MessageTestAll::InnerType() = InnerType;
    Install(AllType, {MessageTestAll::CreateFormat, NMCCreate, MessageTestAll::BindFormat, MessageTestAll::New});
    Install(InnerType, {MessageTestInner::CreateFormat, NMCCreate, MessageTestInner::BindFormat, MessageTestInner::New});
    for (const auto &row : extra)
      Install(row.first, row.second);
    _built = BuildMessageFormats();
  }
  ~MessageTestRegistry()
  {
    ReleaseMessageFormats();
    for (int32_t i = 0; i < _count; i++)
      InstallMessageType(_saved[i].first, _saved[i].second);
  }
  MessageTestRegistry(const MessageTestRegistry &) = delete;
  MessageTestRegistry &operator=(const MessageTestRegistry &) = delete;

  bool Built() const { return _built; }

private:
  void Install(int32_t type, const MessageTypeRow &row)
  {
    _saved[_count++] = {type, GetMessageTypeRow(type)};
    InstallMessageType(type, row);
  }

  std::pair<int32_t, MessageTypeRow> _saved[16];
  int32_t _count = 0;
  bool _built = false;
};
