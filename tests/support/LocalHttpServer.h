// Test helper: a small HTTP server on 127.0.0.1 (a free port) that serves canned pages by
// path. A page may answer after a pause, or never (the connection is held open until the
// server stops); unknown paths get 404. Every connection has its own thread; every wait is
// bounded and the server stops by itself after its lifetime, so a test never hangs on it.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LocalHttpServer
{
public:
  // One canned answer.
  struct Page
  {
    std::string body;
    int pauseMs = 0;          // waits this long before answering
    bool neverAnswer = false; // holds the connection without a byte until the server stops
    int status = 200;
    std::string lengthHeader; // replaces the length header's value when not empty
  };

  explicit LocalHttpServer(int lifetimeMs = 60000) : _lifetimeMs(lifetimeMs)
  {
    _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (_listen < 0 || bind(_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(_listen, 16) != 0 || getsockname(_listen, reinterpret_cast<sockaddr *>(&address), &size) != 0)
      ADD_FAILURE() << "cannot listen on the loopback address";
    _port = ntohs(address.sin_port);
    _acceptor = std::thread([this] { Accept(); });
  }
  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer &) = delete;
  LocalHttpServer &operator=(const LocalHttpServer &) = delete;

  // Serves page at path ("/squad.xml").
  void Add(const std::string &path, const Page &page)
  {
    std::lock_guard<std::mutex> lock(_lock);
    _pages[path] = page;
  }
  void Add(const std::string &path, const std::string &body) { Add(path, Page{body}); }
  // "http://127.0.0.1:port" followed by path.
  std::string Url(const std::string &path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
  // How many requests reached the server.
  int Requests() const { return _requests.load(); }
  // Ends every connection and joins every thread.
  void Stop()
  {
    _stop = true;
    if (_acceptor.joinable())
      _acceptor.join();
    std::vector<std::thread> connections;
    {
      std::lock_guard<std::mutex> lock(_lock);
      connections.swap(_connections);
    }
    for (std::thread &connection : connections)
      connection.join();
    if (_listen >= 0)
      close(_listen);
    _listen = -1;
  }

private:
  bool Expired() const
  {
    return _stop || std::chrono::steady_clock::now() - _started > std::chrono::milliseconds(_lifetimeMs);
  }
  // Sleeps up to ms in short steps; false when the server stops meanwhile.
  bool Pause(int ms) const
  {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
      if (Expired())
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  void Accept()
  {
    while (!Expired())
    {
      pollfd entry = {_listen, POLLIN, 0};
      if (poll(&entry, 1, 20) <= 0)
        continue;
      int client = accept(_listen, nullptr, nullptr);
      if (client < 0)
        continue;
      std::lock_guard<std::mutex> lock(_lock);
      _connections.emplace_back([this, client] { Serve(client); });
    }
  }
  void Serve(int client)
  {
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !Expired())
    {
      pollfd in = {client, POLLIN, 0};
      if (poll(&in, 1, 20) <= 0)
        continue;
      ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0)
        break;
      request.append(buffer, size_t(got));
    }
    _requests++;
    // "GET /path HTTP/1.0"
    std::string path;
    size_t space = request.find(' ');
    if (space != std::string::npos)
      path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    Page page;
    bool found = false;
    {
      std::lock_guard<std::mutex> lock(_lock);
      auto it = _pages.find(path);
      if (it != _pages.end())
      {
        page = it->second;
        found = true;
      }
    }
    if (!found)
      page = Page{"", 0, false, 404};
    if (page.neverAnswer)
      Pause(_lifetimeMs);
    else if (Pause(page.pauseMs))
    {
      std::string answer = "HTTP/1.0 " + std::to_string(page.status) + " X\r\nContent-Length: " +
                           (page.lengthHeader.empty() ? std::to_string(page.body.size()) : page.lengthHeader) +
                           "\r\n\r\n" + page.body;
      size_t sent = 0;
      while (sent < answer.size() && !Expired())
      {
        ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
          break;
        sent += size_t(n);
      }
    }
    close(client);
  }

  int _lifetimeMs;
  std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();
  std::atomic<bool> _stop{false};
  std::atomic<int> _requests{0};
  int _listen = -1;
  int _port = 0;
  std::mutex _lock; // guards _pages and _connections
  std::map<std::string, Page> _pages;
  std::vector<std::thread> _connections;
  std::thread _acceptor;
};
