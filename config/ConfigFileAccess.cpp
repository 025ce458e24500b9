#include "config/ConfigFileAccess.h"

#include "files/FileOnDisk.h"
#include "files/QIFStream.h"

bool ConfigFileExists(const char *name) { return name && *name && FileExistsOnDisk(name); }

QIStream *OpenConfigFile(const char *name)
{
  QIFStream *stream = new QIFStream();
  stream->OpenFile(name);
  return stream;
}
