// Test helper: an application-frame object that records log, report and fatal lines
// instead of writing them, and whose fatal handler returns instead of ending the process.
// It installs itself for its lifetime.
#pragma once

#include "core/AppFrameFunctions.h"

#include <mutex>
#include <string>
#include <vector>

class CaptureAppFrame : public AppFrameFunctions
{
public:
  CaptureAppFrame() { _previous = SetAppFrameFunctions(this); }
  ~CaptureAppFrame() override { SetAppFrameFunctions(_previous); }
  CaptureAppFrame(const CaptureAppFrame &) = delete;
  CaptureAppFrame &operator=(const CaptureAppFrame &) = delete;

  void LogText(const char *text) override { Add(_logs, text); }
  void ReportText(const char *text) override { Add(_reports, text); }
  void FatalText(const char *text) override { Add(_fatals, text); }
  // Records on-screen lines as "slot: text"; a new slot gets the next number from 1.
  void ShowText(int32_t &handle, int32_t, const char *text) override
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (handle < 0)
      handle = ++_lastHandle;
    _screen.push_back(std::to_string(handle) + ": " + text);
  }

  // Copies of the lines recorded so far.
  std::vector<std::string> Logs() const { return Get(_logs); }
  std::vector<std::string> Reports() const { return Get(_reports); }
  std::vector<std::string> Fatals() const { return Get(_fatals); }
  std::vector<std::string> Screen() const { return Get(_screen); }
  // Forgets every recorded line.
  void Clear()
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _logs.clear();
    _reports.clear();
    _fatals.clear();
    _screen.clear();
  }

private:
  void Add(std::vector<std::string> &lines, const char *text)
  {
    std::lock_guard<std::mutex> lock(_mutex);
    lines.emplace_back(text);
  }
  std::vector<std::string> Get(const std::vector<std::string> &lines) const
  {
    std::lock_guard<std::mutex> lock(_mutex);
    return lines;
  }

  AppFrameFunctions *_previous = nullptr;
  mutable std::mutex _mutex;
  std::vector<std::string> _logs;
  std::vector<std::string> _reports;
  std::vector<std::string> _fatals;
  std::vector<std::string> _screen;
  int32_t _lastHandle = 0;
};
