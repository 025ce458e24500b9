// Captures the transport log lines (without their time prefix) while it lives; the channel
// tests with their stepped clock and the peer and server tests with real threads share it.
#pragma once

#include "network/transport/NetLogger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

class TransportLogCapture
{
public:
  TransportLogCapture()
  {
    Clear();
    _previousSink = SetNetLogSink(&TransportLogCapture::Keep);
    _previousEnabled = NetLogEnabled.exchange(true);
  }
  ~TransportLogCapture()
  {
    SetNetLogSink(_previousSink);
    NetLogEnabled = _previousEnabled;
  }
  TransportLogCapture(const TransportLogCapture &) = delete;
  TransportLogCapture &operator=(const TransportLogCapture &) = delete;

  // The lines so far.
  static std::vector<std::string> Lines()
  {
    std::lock_guard<std::mutex> lock(Mutex());
    return Kept();
  }
  static void Clear()
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Kept().clear();
  }
  // The lines holding text.
  static std::vector<std::string> With(const std::string &text)
  {
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<std::string> found;
    for (const std::string &line : Kept())
      if (line.find(text) != std::string::npos)
        found.push_back(line);
    return found;
  }

private:
  static std::mutex &Mutex()
  {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::string> &Kept()
  {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Keep(const char *line)
  {
    // TRANSPORT_TEST_LOG=1 echoes the log while a test is being debugged.
    if (getenv("TRANSPORT_TEST_LOG"))
      fprintf(stderr, "%s\n", line);
    const char *text = std::strstr(line, ": ");
    std::lock_guard<std::mutex> lock(Mutex());
    Kept().emplace_back(text ? text + 2 : line);
  }
  NetLogSink _previousSink;
  bool _previousEnabled;
};
