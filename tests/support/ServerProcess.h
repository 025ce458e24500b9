// Test helper: the server executable started as a child process in the current folder,
// its standard output and error written to stdout.txt and stderr.txt there (with a prefix
// of the caller's choice when several servers run in one folder).
#pragma once

#include "tests/support/UdpPorts.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

inline std::string ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// A server process with its standard output and error in files of the working folder.
class ServerProcess
{
public:
  // Without a "-port=" option the server gets a port that is free now, so that servers of
  // tests running side by side do not meet on the default game port.
  explicit ServerProcess(const std::vector<std::string> &args, const std::string &outputPrefix = "")
      : _stdoutName(outputPrefix + "stdout.txt"), _stderrName(outputPrefix + "stderr.txt")
  {
    std::vector<std::string> all{std::string(VEXA_BINARY_DIR) + "/vexa_server"};
    bool port = false;
    for (const std::string &arg : args)
      port |= arg.rfind("-port=", 0) == 0;
    if (!port)
      all.push_back("-port=" + std::to_string(FreeUdpPort()));
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : all)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, _stdoutName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, _stderrName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ServerProcess()
  {
    if (_pid > 0 && !_ended)
    {
      kill(_pid, SIGKILL);
      Wait();
    }
  }

  pid_t Pid() const { return _pid; }
  // Waits for the end and answers the exit status, -1 when it did not exit normally.
  int Wait()
  {
    int status = 0;
    if (!_ended)
    {
      if (_pid <= 0 || waitpid(_pid, &status, 0) != _pid)
        return -1;
      Ended(status);
    }
    return _exitStatus;
  }
  // Waits until the file exists (at most 60 s, the sanitizer build starts slowly).
  bool WaitForFile(const std::string &path)
  {
    for (int i = 0; i < 6000; i++)
    {
      if (Exists(path) && !ReadFile(path).empty())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Waits until the process has its own handler for the signal (the main loop installs the
  // stop handler as it starts; at most 60 s); false when it ended or the time ran out.
  bool WaitForSignalHandler(int signal)
  {
    const std::string status = "/proc/" + std::to_string(_pid) + "/status";
    for (int i = 0; i < 6000 && _pid > 0 && !_ended; i++)
    {
      std::istringstream lines(ReadFile(status));
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1))
          return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The signal that ended the process, 0 when it exited (or has not ended).
  int EndSignal() const { return _endSignal; }
  // Waits until standard output holds text (at most 60 s); false when the process ended
  // or the time ran out first.
  bool WaitForOutput(const std::string &text)
  {
    for (int i = 0; i < 6000; i++)
    {
      if (Stdout().find(text) != std::string::npos)
        return true;
      int status = 0;
      if (_pid <= 0 || _ended)
        return false;
      if (waitpid(_pid, &status, WNOHANG) == _pid)
      {
        Ended(status);
        return Stdout().find(text) != std::string::npos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string Stdout() const { return ReadFile(_stdoutName); }
  std::string Stderr() const { return ReadFile(_stderrName); }
  // Waits until the server says it listens on port and can be stopped, then stops it with
  // SIGINT and answers its exit status; -1 when it never got that far.
  int StopOnceListening(int port)
  {
    if (!WaitForOutput("Vexa 2 Console version 1.10 : port " + std::to_string(port) + " - Sockets\n") ||
        !WaitForSignalHandler(SIGINT))
      return -1;
    kill(_pid, SIGINT);
    return Wait();
  }

private:
  void Ended(int status)
  {
    _ended = true;
    _exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    _endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  std::string _stdoutName;
  std::string _stderrName;
  pid_t _pid = -1;
  bool _ended = false;
  int _exitStatus = -1;
  int _endSignal = 0;
};

