// Sockets are waited on with poll (any descriptor number), names resolved with getaddrinfo
// (safe on several threads) and every send carries MSG_NOSIGNAL, so a peer that goes away
// ends only its own download and no signal handler is shared between threads.
#include "files/HttpRequest.h"

#include "core/AtomicFileUnix.h"
#include "core/StringFunctions.h"
#include "core/TimeFunctions.h"
#include "core/UnixPath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

const char UserAgent[] = "Quillmarch/1.91";

// Waits until the socket is readable (or writable) within timeoutMs; false on a time-out
// or an error of the wait.
bool WaitSocket(int socket, bool forWrite, int32_t timeoutMs)
{
  pollfd entry = {};
  entry.fd = socket;
  entry.events = forWrite ? POLLOUT : POLLIN;
  for (;;)
  {
    int result = poll(&entry, 1, timeoutMs);
    if (result < 0 && errno == EINTR)
      continue; // rare; the wait starts over
    // An error or hang-up also ends the wait: the next call on the socket reports it.
    return result > 0;
  }
}

bool SetBlocking(int socket, bool blocking)
{
  int flags = fcntl(socket, F_GETFL, 0);
  if (flags < 0)
    return false;
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return fcntl(socket, F_SETFL, flags) == 0;
}

// Copies at most max characters of [from, to) into out (max + 1 bytes); false when the
// text is longer.
bool CopyPart(const char *from, const char *to, char *out, size_t max)
{
  size_t length = size_t(to - from);
  if (length > max)
    return false;
  std::memcpy(out, from, length);
  out[length] = 0;
  return true;
}

// Reads a decimal port; false unless it is 1-65535.
bool ParsePort(const char *text, uint16_t &port)
{
  uint64_t value = 0;
  if (!ParseUInt64Checked(text, value) || value == 0 || value > 65535)
    return false;
  port = uint16_t(value);
  return true;
}

// Whether c is written as %XX in a request path: the fifteen characters that URLs may not
// hold as they are, and control bytes, which would end the request line early.
bool IsEscapedInPath(unsigned char c)
{
  return c < 0x20 || c == 0x7F || std::strchr(" \"#%<>[\\]^`{|}~", c) != nullptr;
}

// Whether a host name can be resolved: no blanks or control bytes.
bool IsPlainHostName(const char *host)
{
  if (!*host)
    return false;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(host); *p; p++)
    if (*p <= 0x20 || *p == 0x7F)
      return false;
  return true;
}

// Finds the end of the header: the position after "\r\n\r\n", or null.
const char *FindHeaderEnd(const char *data, size_t length)
{
  for (size_t i = 0; i + 4 <= length; i++)
    if (std::memcmp(data + i, "\r\n\r\n", 4) == 0)
      return data + i + 4;
  return nullptr;
}

} // namespace

bool ParseHttpTarget(const char *url, const char *proxy, HttpTarget &target)
{
  target = HttpTarget();
  if (!url)
    return false;
  if (proxy && *proxy)
  {
    target.proxy = true;
    const char *colon = std::strchr(proxy, ':');
    const char *hostEnd = colon ? colon : proxy + std::strlen(proxy);
    if (colon && colon[1] >= '0' && colon[1] <= '9' && !ParsePort(colon + 1, target.port))
      return false;
    if (!CopyPart(proxy, hostEnd, target.host, HttpMaxHostLength))
      return false;
    // The proxy fetches the full URL; a URL without a scheme is taken as http.
    if (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "ftp://", 6) == 0)
      std::snprintf(target.path, sizeof target.path, "%s", url);
    else
      std::snprintf(target.path, sizeof target.path, "http://%s", url);
    return IsPlainHostName(target.host);
  }
  const char *rest = url;
  const char *colon = std::strchr(url, ':');
  if (colon && colon[1] == '/' && colon[2] == '/')
    rest = colon + 3;
  const char *slash = std::strchr(rest, '/');
  const char *hostEnd = slash ? slash : rest + std::strlen(rest);
  const char *portColon = static_cast<const char *>(std::memchr(rest, ':', size_t(hostEnd - rest)));
  if (portColon && portColon[1] >= '0' && portColon[1] <= '9')
  {
    if (!ParsePort(portColon + 1, target.port))
      return false;
    hostEnd = portColon;
  }
  if (!CopyPart(rest, hostEnd, target.host, HttpMaxHostLength))
    return false;
  std::snprintf(target.path, sizeof target.path, "%s", slash ? slash : "/");
  return IsPlainHostName(target.host);
}

size_t BuildHttpRequestText(const HttpTarget &target, char *buffer)
{
  // The path is at most 511 characters, three each when escaped, and the host 511: the
  // text always fits the buffer.
  static_assert(4 + 3 * HttpMaxPathLength + 64 + HttpMaxHostLength + sizeof(UserAgent) < HttpBufferSize);
  size_t at = 0;
  std::memcpy(buffer, "GET ", 4);
  at = 4;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(target.path); *p; p++)
  {
    if (IsEscapedInPath(*p))
      at += size_t(std::snprintf(buffer + at, HttpBufferSize - at, "%%%02X", *p));
    else
      buffer[at++] = char(*p);
  }
  int added;
  if (target.proxy)
    added = std::snprintf(buffer + at, HttpBufferSize - at, " HTTP/1.0\r\nUser-Agent: %s\r\n\r\n", UserAgent);
  else
    added = std::snprintf(buffer + at, HttpBufferSize - at, " HTTP/1.0\r\nHost: %s\r\nUser-Agent: %s\r\n\r\n",
                          target.host, UserAgent);
  return at + size_t(added);
}

int ParseHttpStatus(const char *header)
{
  if (std::strncmp(header, "HTTP/", 5) != 0)
    return -1;
  const char *p = header + 5;
  while (*p && *p != ' ' && *p != '\r' && *p != '\n')
    p++;
  while (*p == ' ')
    p++;
  int status = 0;
  for (int i = 0; i < 3; i++, p++)
  {
    if (*p < '0' || *p > '9')
      return -1;
    status = status * 10 + (*p - '0');
  }
  return status;
}

bool ParseHttpContentLength(const char *header, uint64_t &length)
{
  static const char Name[] = "\r\nContent-length:";
  const size_t nameLength = sizeof(Name) - 1;
  length = 0;
  for (const char *p = header; *p; p++)
  {
    if (StrNICmp(p, Name, int32_t(nameLength)) != 0)
      continue;
    const char *value = p + nameLength;
    while (*value == ' ' || *value == '\t')
      value++;
    return ParseUInt64Checked(value, length) && length <= HttpMaxBodySize;
  }
  return false;
}

HttpRequest::~HttpRequest() { Clear(); }

void HttpRequest::Get(const char *url, const char *proxy)
{
  Clear();
  if (!url || !*url)
    return;
  _deadline = _limits.deadlineMs >= 0 ? CurrentTimeMicroseconds() / 1000 + _limits.deadlineMs : -1;
  HttpTarget target;
  if (!ParseHttpTarget(url, proxy, target))
    return;
  int socket = Connect(target);
  if (socket < 0)
    return;
  char request[HttpBufferSize];
  size_t length = BuildHttpRequestText(target, request);
  if (SendAll(socket, request, length))
    ReceiveAnswer(socket);
  close(socket);
}

const char *HttpRequest::GetData(size_t &length) const
{
  length = 0;
  if (!_success || !_body)
    return nullptr;
  length = size_t(_end - _cursor);
  return _cursor;
}

int HttpRequest::GetChar()
{
  if (!_success || !_cursor || _cursor >= _end)
    return -1;
  return int(static_cast<signed char>(*_cursor++));
}

void HttpRequest::UngetChar()
{
  if (_cursor && _cursor > _body)
    _cursor--;
}

void HttpRequest::Clear()
{
  std::free(_body);
  _body = nullptr;
  _cursor = nullptr;
  _end = nullptr;
  _success = false;
}

bool HttpRequest::ReceiveAnswer(int socket)
{
  Clear();
  // The header, up to its blank line, in one buffer that keeps a NUL after what arrived.
  char header[HttpBufferSize + 1];
  size_t received = 0;
  int errors = 0;
  const char *headerEnd = nullptr;
  while (!headerEnd)
  {
    if (received >= HttpBufferSize || !WaitSocket(socket, false, StepTimeout(_timeouts.header)))
      return false;
    ssize_t got = recv(socket, header + received, HttpBufferSize - received, 0);
    if (got == 0)
      return false; // closed before the header ended
    if (got < 0)
    {
      if (++errors > HttpMaxReceiveErrors)
        return false;
      continue;
    }
    received += size_t(got);
    headerEnd = FindHeaderEnd(header, received);
  }
  size_t extra = received - size_t(headerEnd - header);
  // Cut the header after its last line's end so that the searches stop there.
  char *cut = header + (headerEnd - header) - 2;
  *cut = 0;
  int status = ParseHttpStatus(header);
  uint64_t length = 0;
  if (status < 200 || status > 299 || !ParseHttpContentLength(header, length))
    return false;
  if (length > _limits.maxBody)
    return false; // more than the caller takes: nothing of it is read

  char *body = static_cast<char *>(std::malloc(length > 0 ? size_t(length) : 1));
  if (!body)
    return false;
  size_t have = extra < length ? extra : size_t(length);
  std::memcpy(body, headerEnd, have);
  errors = 0;
  while (have < length)
  {
    if (!WaitSocket(socket, false, StepTimeout(_timeouts.body)))
      break;
    ssize_t got = recv(socket, body + have, size_t(length) - have, 0);
    if (got == 0)
      break;
    if (got < 0)
    {
      if (++errors > HttpMaxReceiveErrors)
        break;
      continue;
    }
    have += size_t(got);
  }
  if (have < length)
  {
    std::free(body); // a body cut short is not the page
    return false;
  }
  _body = body;
  _cursor = body;
  _end = body + length;
  _success = true;
  return true;
}

int HttpRequest::Connect(const HttpTarget &target) const
{
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo *found = nullptr;
  if (getaddrinfo(target.host, nullptr, &hints, &found) != 0 || !found)
    return -1;
  sockaddr_in address = {};
  std::memcpy(&address, found->ai_addr, sizeof address);
  freeaddrinfo(found);
  address.sin_port = htons(target.port);

  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0)
    return -1;
  bool ok = SetBlocking(s, false);
  if (ok && connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
    ok = errno == EINPROGRESS && WaitSocket(s, true, StepTimeout(_timeouts.connect));
  int error = 0;
  socklen_t errorSize = sizeof error;
  ok = ok && getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &errorSize) == 0 && error == 0;
  ok = ok && SetBlocking(s, true);
  if (!ok)
  {
    close(s);
    return -1;
  }
  return s;
}

bool HttpRequest::SendAll(int socket, const char *text, size_t length) const
{
  while (length > 0)
  {
    if (!WaitSocket(socket, true, StepTimeout(_timeouts.send)))
      return false;
    ssize_t sent = send(socket, text, length, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent <= 0)
      return false;
    text += sent;
    length -= size_t(sent);
  }
  return true;
}

int32_t HttpRequest::StepTimeout(int32_t timeoutMs) const
{
  if (_deadline < 0)
    return timeoutMs;
  int64_t left = _deadline - CurrentTimeMicroseconds() / 1000;
  if (left <= 0)
    return 0;
  return left < timeoutMs ? int32_t(left) : timeoutMs;
}

bool DownloadToFile(const char *url, const char *path, const char *proxy, const HttpLimits &limits)
{
  // The path may come from remote data (a squad page's address): it must stay below the
  // working folder.
  if (!IsSafeContentPath(path))
    return false;
  HttpRequest request;
  request.SetLimits(limits);
  request.Get(url, proxy);
  size_t length = 0;
  const char *data = request.GetData(length);
  if (!data)
    return false;
  AtomicFileUnix file;
  return file.Open(path) && file.Write(data, length) && file.Commit();
}

void *DownloadToMemory(const char *url, size_t &length, const char *proxy, const HttpLimits &limits)
{
  length = 0;
  HttpRequest request;
  request.SetLimits(limits);
  request.Get(url, proxy);
  size_t size = 0;
  const char *data = request.GetData(size);
  if (!data)
    return nullptr;
  void *copy = std::malloc(size > 0 ? size : 1);
  if (!copy)
    return nullptr;
  std::memcpy(copy, data, size);
  length = size;
  return copy;
}
