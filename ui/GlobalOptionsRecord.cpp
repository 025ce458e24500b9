#include "ui/GlobalOptionsRecord.h"

namespace
{

constinit GlobalOptionsRecord Record;

} // namespace

GlobalOptionsRecord &GetGlobalOptionsRecord() { return Record; }
