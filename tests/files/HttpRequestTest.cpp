// The HTTP client: URL forms and the request text without a network, then whole requests
// against a one-connection server on the loopback address that plays a scripted answer
// (split, cut short, silent), with time-outs made short.
#include "files/HttpRequest.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// One step of a scripted answer: bytes to send, then a pause.
struct Step
{
  std::string bytes;
  int pauseMs = 0;
};

// Accepts one connection on 127.0.0.1 (a free port), reads the request up to its blank
// line, plays the steps and closes. Every wait is bounded.
class LoopbackServer
{
public:
  explicit LoopbackServer(std::vector<Step> steps) : _steps(std::move(steps))
  {
    _listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(_listen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(_listen, 1) != 0 ||
        getsockname(_listen, reinterpret_cast<sockaddr *>(&address), &size) != 0)
      ADD_FAILURE() << "cannot listen on the loopback address";
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { Serve(); });
  }
  ~LoopbackServer()
  {
    if (_thread.joinable())
      _thread.join();
    close(_listen);
  }

  int Port() const { return _port; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }
  // The request as received (after the client finished).
  std::string Request()
  {
    if (_thread.joinable())
      _thread.join();
    return _request;
  }

private:
  void Serve()
  {
    pollfd entry = {_listen, POLLIN, 0};
    if (poll(&entry, 1, 5000) <= 0)
      return;
    int client = accept(_listen, nullptr, nullptr);
    if (client < 0)
      return;
    char buffer[4096];
    while (_request.find("\r\n\r\n") == std::string::npos && _request.size() < 16384)
    {
      pollfd in = {client, POLLIN, 0};
      if (poll(&in, 1, 5000) <= 0)
        break;
      ssize_t got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0)
        break;
      _request.append(buffer, size_t(got));
    }
    for (const Step &step : _steps)
    {
      if (!step.bytes.empty())
        send(client, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
      if (step.pauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
    }
    close(client);
  }

  std::vector<Step> _steps;
  int _listen = -1;
  int _port = 0;
  std::string _request;
  std::thread _thread;
};

HttpTimeouts ShortTimeouts()
{
  HttpTimeouts timeouts;
  timeouts.connect = 1000;
  timeouts.send = 1000;
  timeouts.header = 300;
  timeouts.body = 300;
  return timeouts;
}

// The body of a request (or "<failed>").
std::string Body(HttpRequest &request)
{
  size_t length = 0;
  const char *data = request.GetData(length);
  return data ? std::string(data, length) : "<failed>";
}

TEST(HttpRequest, SplitsUrlsIntoHostPortAndPath)
{
  std::string longHost(HttpMaxHostLength, 'h');
  const struct
  {
    const char *name;
    std::string url;
    const char *proxy;
    bool ok;
    std::string host;
    int port;
    std::string path;
  } cases[] = {
      {"host and path", "h/page.xml", nullptr, true, "h", 80, "/page.xml"},
      {"scheme and port", "http://h:8080/a b", nullptr, true, "h", 8080, "/a b"},
      {"no path", "h", nullptr, true, "h", 80, "/"},
      {"port without path", "h:81", nullptr, true, "h", 81, "/"},
      {"empty proxy is direct", "h/x", "", true, "h", 80, "/x"},
      {"proxy with port", "h/x", "p:3128", true, "p", 3128, "http://h/x"},
      {"proxy without port", "http://h/x", "p", true, "p", 80, "http://h/x"},
      {"ftp through a proxy", "ftp://h/x", "p:1", true, "p", 1, "ftp://h/x"},
      {"longest host", longHost + "/x", nullptr, true, longHost, 80, "/x"},
      {"host too long", longHost + "h/x", nullptr, false, "", 0, ""},
      {"empty host", "http:///x", nullptr, false, "", 0, ""},
      {"port 0", "h:0/x", nullptr, false, "", 0, ""},
      {"port above 65535", "h:65536/x", nullptr, false, "", 0, ""},
      {"line break in the host", "h\r\nX: y/x", nullptr, false, "", 0, ""},
      {"path cut at 511 characters", "h/" + std::string(600, 'a'), nullptr, true, "h", 80,
       "/" + std::string(510, 'a')},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    HttpTarget target;
    ASSERT_EQ(ParseHttpTarget(c.url.c_str(), c.proxy, target), c.ok);
    if (!c.ok)
      continue;
    EXPECT_EQ(target.host, c.host);
    EXPECT_EQ(target.port, c.port);
    EXPECT_EQ(target.path, c.path);
    EXPECT_EQ(target.proxy, c.proxy && *c.proxy);
  }
  HttpTarget target;
  EXPECT_FALSE(ParseHttpTarget("h/x", (longHost + "p:80").c_str(), target));
}

TEST(HttpRequest, WritesTheRequestTextWithTheEscapedPath)
{
  const struct
  {
    const char *name;
    const char *url;
    const char *proxy;
    std::string text;
  } cases[] = {
      {"direct", "h/page.xml", nullptr, "GET /page.xml HTTP/1.0\r\nHost: h\r\nUser-Agent: Quillmarch/1.91\r\n\r\n"},
      {"port is not in the Host header", "h:8080/a b", nullptr,
       "GET /a%20b HTTP/1.0\r\nHost: h\r\nUser-Agent: Quillmarch/1.91\r\n\r\n"},
      {"the fifteen escaped characters", "h/ \"#%<>[\\]^`{|}~az09-_.", nullptr,
       "GET /%20%22%23%25%3C%3E%5B%5C%5D%5E%60%7B%7C%7D%7Eaz09-_. HTTP/1.0\r\nHost: h\r\nUser-Agent: "
       "Quillmarch/1.91\r\n\r\n"},
      {"control bytes cannot end the line", "h/a\r\nX: y", nullptr,
       "GET /a%0D%0AX:%20y HTTP/1.0\r\nHost: h\r\nUser-Agent: Quillmarch/1.91\r\n\r\n"},
      {"bytes from 0x80 stay", "h/\xC3\xA9", nullptr,
       "GET /\xC3\xA9 HTTP/1.0\r\nHost: h\r\nUser-Agent: Quillmarch/1.91\r\n\r\n"},
      {"proxy: full URL, no Host", "h/x", "p:3128", "GET http://h/x HTTP/1.0\r\nUser-Agent: Quillmarch/1.91\r\n\r\n"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    HttpTarget target;
    ASSERT_TRUE(ParseHttpTarget(c.url, c.proxy, target));
    char buffer[HttpBufferSize];
    size_t length = BuildHttpRequestText(target, buffer);
    EXPECT_EQ(std::string(buffer, length), c.text);
  }
  // The longest path, every character escaped, still fits.
  HttpTarget target;
  ASSERT_TRUE(ParseHttpTarget(("h/" + std::string(600, ' ')).c_str(), nullptr, target));
  char buffer[HttpBufferSize];
  EXPECT_LT(BuildHttpRequestText(target, buffer), HttpBufferSize);
}

TEST(HttpRequest, ReadsStatusAndLengthHeaders)
{
  const struct
  {
    const char *header;
    int status;
    bool hasLength;
    uint64_t length;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-length: 12\r\n", 200, true, 12},
      {"HTTP/1.1 204 No Content\r\ncontent-LENGTH:   0\r\n", 204, true, 0},
      {"HTTP/1.0 404 Not Found\r\nX: 1\r\nCONTENT-LENGTH:7\r\n", 404, true, 7},
      {"HTTP/1.0 200 OK\r\nX-Content-length: 5\r\n", 200, false, 0},
      {"HTTP/1.0 200 OK\r\nContent-length: x\r\n", 200, false, 0},
      {"HTTP/1.0 200 OK\r\nContent-length: 99999999999999999999999\r\n", 200, false, 0},
      {"HTTP/1.0 200 OK\r\nContent-length: 67108865\r\n", 200, false, 0},
      {"HTTP/1.0 2x0 OK\r\n", -1, false, 0},
      {"SMTP 200\r\n", -1, false, 0},
      {"", -1, false, 0},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(ParseHttpStatus(c.header), c.status);
    uint64_t length = 99;
    EXPECT_EQ(ParseHttpContentLength(c.header, length), c.hasLength);
    if (c.hasLength)
    {
      EXPECT_EQ(length, c.length);
    }
  }
}

TEST(HttpRequest, FetchesFromALoopbackServer)
{
  const std::string ok = "HTTP/1.0 200 OK\r\n";
  const struct
  {
    const char *name;
    std::vector<Step> steps;
    std::string body; // "<failed>" when the request must fail
  } cases[] = {
      {"length header in any letter case", {{ok + "conTENT-length: 5\r\n\r\nhello"}}, "hello"},
      {"header and body in pieces",
       {{"HTTP/1.0 200 O", 20}, {"K\r\nContent-Length: 10\r\n\r", 20}, {"\n0123", 20}, {"456789"}},
       "0123456789"},
      {"empty body", {{ok + "Content-Length: 0\r\n\r\n"}}, ""},
      {"bytes past the length are dropped", {{ok + "Content-Length: 2\r\n\r\nabcdef"}}, "ab"},
      {"no length header", {{ok + "\r\nhello"}}, "<failed>"},
      {"error status", {{"HTTP/1.0 404 Not Found\r\nContent-Length: 5\r\n\r\nhello"}}, "<failed>"},
      {"no status line", {{"Content-Length: 5\r\n\r\nhello"}}, "<failed>"},
      {"body cut short by a close", {{ok + "Content-Length: 10\r\n\r\nhello"}}, "<failed>"},
      {"body cut short by silence", {{ok + "Content-Length: 10\r\n\r\nhello", 800}}, "<failed>"},
      {"silence before the header ends", {{ok, 800}}, "<failed>"},
      {"closed before the header ends", {{ok + "Content-Length: 5\r\n"}}, "<failed>"},
      {"header longer than the buffer", {{ok + "X: " + std::string(5000, 'x') + "\r\n\r\n"}}, "<failed>"},
      {"length over the cap", {{ok + "Content-Length: 1099511627776\r\n\r\nx"}}, "<failed>"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.steps);
    HttpRequest request;
    request.SetTimeouts(ShortTimeouts());
    request.Get((server.Address() + "/page.xml").c_str(), nullptr);
    EXPECT_EQ(Body(request), c.body);
    EXPECT_EQ(server.Request(),
              "GET /page.xml HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: Quillmarch/1.91\r\n\r\n");
  }
}

TEST(HttpRequest, SendsTheProxyFormToTheProxy)
{
  LoopbackServer proxy({{"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc"}});
  HttpRequest request;
  request.SetTimeouts(ShortTimeouts());
  request.Get("example.invalid/x y", proxy.Address().c_str());
  EXPECT_EQ(Body(request), "abc");
  EXPECT_EQ(proxy.Request(), "GET http://example.invalid/x%20y HTTP/1.0\r\nUser-Agent: Quillmarch/1.91\r\n\r\n");
}

TEST(HttpRequest, ReadsTheBodyByteByByte)
{
  LoopbackServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nA\x80\xFF"}});
  HttpRequest request;
  request.SetTimeouts(ShortTimeouts());
  request.Get(("http://" + server.Address()).c_str(), nullptr);
  EXPECT_EQ(server.Request().substr(0, 16), "GET / HTTP/1.0\r\n");
  request.UngetChar(); // at the start: stays
  EXPECT_EQ(request.GetChar(), 'A');
  EXPECT_EQ(request.GetChar(), -128);
  request.UngetChar();
  EXPECT_EQ(request.GetChar(), -128);
  EXPECT_EQ(request.GetChar(), -1); // 0xFF as a signed byte
  EXPECT_EQ(request.GetChar(), -1); // the end
  size_t length = 0;
  EXPECT_NE(request.GetData(length), nullptr);
  EXPECT_EQ(length, 0u);
  request.Clear();
  EXPECT_EQ(request.GetData(length), nullptr);
  EXPECT_EQ(request.GetChar(), -1);
}

TEST(HttpRequest, FailsWithoutAServer)
{
  // A port on the loopback address that nobody listens on: the connection is refused.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr *>(&address), &size), 0);
  std::string url = "127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";
  HttpRequest request;
  request.SetTimeouts(ShortTimeouts());
  request.Get(url.c_str(), nullptr);
  close(s);
  EXPECT_FALSE(request.IsSuccess());
  request.Get("", nullptr);
  EXPECT_FALSE(request.IsSuccess());
  size_t length = 7;
  EXPECT_EQ(DownloadToMemory(nullptr, length, nullptr), nullptr);
  EXPECT_EQ(length, 0u);
}

TEST(HttpRequest, DownloadsIntoMemoryAndFiles)
{
  TempFolder folder;
  ASSERT_EQ(mkdir("squads", 0700), 0);
  {
    LoopbackServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\n<squad"}});
    size_t length = 0;
    void *block = DownloadToMemory((server.Address() + "/a.xml").c_str(), length, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(static_cast<char *>(block), length), "<squad");
    std::free(block);
  }
  {
    LoopbackServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nunit"}});
    EXPECT_TRUE(DownloadToFile((server.Address() + "/u.xml").c_str(), "Squads\\Unit.XML", nullptr));
    std::ifstream in("squads/unit.xml");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "unit");
  }
  {
    // A failed download leaves an existing file as it was.
    LoopbackServer server({{"HTTP/1.0 500 Oops\r\nContent-Length: 4\r\n\r\ngone"}});
    EXPECT_FALSE(DownloadToFile((server.Address() + "/u.xml").c_str(), "squads\\unit.xml", nullptr));
    std::ifstream in("squads/unit.xml");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "unit");
  }
  // Paths that leave the working folder are refused before anything is fetched.
  for (const char *path : {"..\\evil.xml", "squads\\..\\..\\evil.xml", "\\tmp\\evil.xml", "/tmp/evil.xml",
                           "c:\\evil.xml", ""})
  {
    SCOPED_TRACE(path);
    EXPECT_FALSE(DownloadToFile("127.0.0.1:1/x", path, nullptr));
  }
}

} // namespace

// A caller's cap and deadline: a body over the cap is refused before it is read, and a
// server that is slow, drips or never answers ends the request at its deadline, whatever
// the per-receive time-outs allow.
TEST(HttpRequest, KeepsToTheCallersCapAndDeadline)
{
  LocalHttpServer web;
  web.Add("/fits", std::string(100, 'a'));
  web.Add("/over", std::string(101, 'a'));
  LocalHttpServer::Page silent;
  silent.neverAnswer = true;
  web.Add("/silent", silent);
  LocalHttpServer::Page slow;
  slow.body = "late";
  slow.pauseMs = 1500;
  web.Add("/slow", slow);
  LocalHttpServer::Page lying;
  lying.body = "short";
  lying.lengthHeader = "1000";
  web.Add("/lying", lying);
  const struct
  {
    const char *path;
    bool success;
  } cases[] = {{"/fits", true}, {"/over", false}, {"/silent", false}, {"/slow", false}, {"/lying", false}};
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.path);
    HttpLimits limits;
    limits.maxBody = 100;
    limits.deadlineMs = 400;
    auto start = std::chrono::steady_clock::now();
    size_t length = 0;
    void *block = DownloadToMemory(web.Url(c.path).c_str(), length, nullptr, limits);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(block != nullptr, c.success);
    EXPECT_EQ(length, c.success ? 100u : 0u);
    std::free(block);
    EXPECT_LT(took, std::chrono::milliseconds(1200));
  }
  // The file form keeps to them too: nothing is written for a refused body.
  TempFolder folder;
  HttpLimits limits;
  limits.maxBody = 100;
  limits.deadlineMs = 400;
  EXPECT_FALSE(DownloadToFile(web.Url("/over").c_str(), "over.bin", nullptr, limits));
  EXPECT_FALSE(std::ifstream("over.bin").good());
  EXPECT_TRUE(DownloadToFile(web.Url("/fits").c_str(), "fits.bin", nullptr, limits));
  EXPECT_TRUE(std::ifstream("fits.bin").good());
}
