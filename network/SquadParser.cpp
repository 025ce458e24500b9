#include "network/SquadParser.h"

#include "core/StringFunctions.h"
#include "files/FileOnDisk.h"
#include "files/QIStream.h"
#include "network/NetworkHelpers.h"
#include "network/PendingIdentity.h"

#include <cstdlib>
#include <cstring>

SquadParser::SquadParser(PlayerIdentity &identity, SquadIdentity &squad) : _identity(&identity), _squad(&squad)
{
  _trimText = true;
  _decodeAttributeEntities = true;
}

void SquadParser::OnStartElement(const RefString &name, XMLAttributes &attributes)
{
  if (name == "squad")
  {
    _inSquad = true;
    if (const XMLAttributes::Attribute *nick = attributes.Find("nick"))
      _squad->_nick = nick->_value;
  }
  else if (name == "member")
  {
    _inMember = true;
    const XMLAttributes::Attribute *id = attributes.Find("id");
    if (id && id->_value == _identity->_id)
    {
      _memberFound = true;
      const XMLAttributes::Attribute *nick = attributes.Find("nick");
      _nickOK = nick && StrICmp(nick->_value.Text(), _identity->_name.Text()) == 0;
    }
  }
  _element = name;
}

void SquadParser::OnEndElement(const RefString &name)
{
  if (name == "squad")
    _inSquad = false;
  else if (name == "member")
  {
    _inMember = false;
    if (_memberFound)
      Stop();
  }
  _element = RefString();
}

void SquadParser::OnCharacters(const RefString &text)
{
  if (!_inSquad)
    return;
  if (_inMember)
  {
    if (!_memberFound)
      return;
    if (_element == "name")
      _identity->_fullname = text;
    else if (_element == "email")
      _identity->_email = text;
    else if (_element == "icq")
      _identity->_icq = text;
    else if (_element == "remark")
      _identity->_remark = text;
    return;
  }
  if (_element == "name")
    _squad->_name = text;
  else if (_element == "email")
    _squad->_email = text;
  else if (_element == "web")
    _squad->_web = text;
  else if (_element == "picture")
    _squad->_picture = text;
  else if (_element == "title")
    _squad->_title = text;
}

bool ParseSquad(PendingIdentity &record)
{
  if (!record._page || record._pageSize <= 0 || !record._squad)
    return false;
  SquadIdentity &squad = *record._squad;
  SquadParser parser(record._identity, squad);
  QIStrStream in(record._page, size_t(record._pageSize));
  if (!parser.Parse(in))
    return false;
  record.FreePage();
  if (!parser._memberFound || parser._inMember || !parser._nickOK)
    return false;
  if (record._newSquad && IsSafeSquadName(squad._nick.Text()) && IsSafeSquadName(squad._picture.Text()))
  {
    record._pictureURL = SquadPictureAddress(squad._id, squad._picture);
    record._picturePath = GetNetworkTmpDir() + "\\squads\\" + squad._nick + "\\" + squad._picture;
    CreatePathDirectories(record._picturePath);
  }
  else
  {
    record._pictureURL = RefString();
    record._picturePath = RefString();
  }
  return true;
}

void EvaluateSquad(PendingIdentity &record)
{
  record._pictureURL = RefString();
  record._picturePath = RefString();
  if (ParseSquad(record))
  {
    record._identity._squad = record._squad;
    return;
  }
  record._squad = nullptr;
  record._identity._squad = nullptr;
  record._identity._squadURL = RefString();
}

RefString SquadPictureAddress(const RefString &id, const RefString &picture)
{
  const char *text = id.Text();
  const char *cut = std::strrchr(text, '/');
  if (!cut)
    cut = std::strrchr(text, '\\');
  if (!cut)
    return picture;
  return RefString::FromChars(text, int32_t(cut - text + 1)) + picture;
}
