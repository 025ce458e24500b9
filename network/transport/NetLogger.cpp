#include "network/transport/NetLogger.h"

#include "core/TimeFunctions.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

std::atomic<bool> NetLogEnabled{false};

namespace NetLoggerFile
{
// Where finished lines go instead of the file; null: the file.
std::atomic<NetLogSink> Sink{nullptr};

// A calendar time as ctime_r writes it, without its line end.
void FormatDate(time_t when, char (&text)[64])
{
  text[0] = 0;
  if (!ctime_r(&when, text))
    text[0] = 0;
  size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '\n')
    text[length - 1] = 0;
}

// Bytes of the stdio buffer: lines reach the disk at the flushes, not at random.
constexpr size_t FileBufferSize = 1 << 16;
} // namespace NetLoggerFile

NetLogSink SetNetLogSink(NetLogSink sink) { return NetLoggerFile::Sink.exchange(sink); }

NetLogger::NetLogger(int32_t flushInterval, const char *fileName, Clock clock)
    : _clock(clock ? clock : &CurrentTimeMicroseconds)
{
  std::snprintf(_fileName, sizeof(_fileName), "%s", fileName ? fileName : "net.log");
  while (flushInterval > 0 && _flushMask < flushInterval && _flushMask < INT32_MAX / 2)
    _flushMask = _flushMask * 2 + 1;
  _mutex.Lock();
  _file = nullptr;
  _start = _clock();
  NetLogEnabled = true;
  _mutex.Unlock();
  if (FILE *noLog = std::fopen("nolog.txt", "rt"))
  {
    std::fclose(noLog);
    NetLogEnabled = false;
  }
}

NetLogger::~NetLogger()
{
  if (NetLogEnabled && _file)
  {
    char date[64];
    NetLoggerFile::FormatDate(std::time(nullptr), date);
    WriteLine("NetLogger: stop - %s", date);
  }
  NetLogEnabled = false;
  _mutex.Lock();
  if (_file)
    std::fclose(_file);
  _file = nullptr;
  std::free(_buffer);
  _buffer = nullptr;
  _mutex.Unlock();
  _mutex.Destroy();
}

void NetLogger::WriteLine(const char *format, ...)
{
  va_list args;
  va_start(args, format);
  WriteLineV(format, args);
  va_end(args);
}

void NetLogger::WriteLineV(const char *format, va_list args)
{
  _mutex.Lock();
  if (!NetLogEnabled)
  {
    _mutex.Unlock();
    return;
  }
  NetLogSink sink = NetLoggerFile::Sink.load();
  if (!_file && !sink)
    Open();
  if (!_file && !sink)
  {
    _mutex.Unlock();
    return;
  }
  // The time column, the text cut to what fits, and the line end always kept.
  char line[LineSize];
  int prefix = std::snprintf(line, sizeof(line), "%9.3f: ", GetTime());
  if (prefix < 0 || prefix >= LineSize - 1)
    prefix = 0;
  int text = std::vsnprintf(line + prefix, size_t(LineSize - 1 - prefix), format, args);
  int length = prefix + (text < 0 ? 0 : text);
  if (length > LineSize - 2)
    length = LineSize - 2;
  if (sink)
  {
    line[length] = 0;
    sink(line);
    _mutex.Unlock();
    return;
  }
  line[length] = '\n';
  line[length + 1] = 0;
  std::fwrite(line, 1, size_t(length + 1), _file);
  _lineCount++;
  if ((_lineCount & _flushMask) == 0)
    std::fflush(_file);
  _mutex.Unlock();
}

void NetLogger::Open()
{
  _mutex.Lock();
  if (_file)
  {
    _mutex.Unlock();
    return;
  }
  _file = std::fopen(_fileName, "a+");
  _lineCount = 0;
  if (_file)
  {
    if (!_buffer)
      _buffer = static_cast<char *>(std::malloc(NetLoggerFile::FileBufferSize));
    if (_buffer)
      std::setvbuf(_file, _buffer, _IOFBF, NetLoggerFile::FileBufferSize);
    int64_t elapsed = (_clock() - _start) / 1000000;
    char date[64];
    NetLoggerFile::FormatDate(std::time(nullptr) - time_t(elapsed), date);
    std::fprintf(_file, "%9.3f: NetLogger: start - %s\n", 0.0, date);
    std::fprintf(_file, "%9.3f: Clk(%u)\n", 0.0, 1000000000u);
  }
  _mutex.Unlock();
}

void NetLogger::Flush()
{
  _mutex.Lock();
  if (_file)
    std::fflush(_file);
  _mutex.Unlock();
}

double NetLogger::GetTime() const { return double(_clock() - _start) * 1e-6; }

namespace NetLoggerFile
{
// Constructed ahead of the program's other static objects, so that their constructors and
// destructors may log; its own destruction runs after theirs.
NetLogger Global __attribute__((init_priority(8000)))(511);
} // namespace NetLoggerFile

NetLogger &GetNetLogger() { return NetLoggerFile::Global; }

void NetLogLine(const char *format, ...)
{
  if (!NetLogEnabled.load(std::memory_order_relaxed))
    return;
  va_list args;
  va_start(args, format);
  GetNetLogger().WriteLineV(format, args);
  va_end(args);
}

void NetLogFlush()
{
  if (NetLogEnabled)
    GetNetLogger().Flush();
}

double NetLogTime() { return NetLogEnabled ? GetNetLogger().GetTime() : 0; }
