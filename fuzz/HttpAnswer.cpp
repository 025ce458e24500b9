// Fuzz target for the HTTP client's handling of what a server sends: the input is played
// as an answer over a socket pair and read with the request's answer reader; it is also
// taken as a URL (and, after a NUL, a proxy) whose request text must keep to one request
// line. Any disagreement aborts.
#include "files/HttpRequest.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Inputs longer than this are cut: a socket pair buffers them whole.
const size_t MaxInput = 60000;

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

void FuzzAnswer(const uint8_t *data, size_t size)
{
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
    return;
  size_t sent = 0;
  while (sent < size)
  {
    ssize_t n = send(pair[1], data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0)
      break;
    sent += size_t(n);
  }
  shutdown(pair[1], SHUT_WR);
  HttpRequest request;
  HttpTimeouts timeouts;
  timeouts.header = 50;
  timeouts.body = 50;
  request.SetTimeouts(timeouts);
  bool ok = request.ReceiveAnswer(pair[0]);
  size_t length = 0;
  const char *body = request.GetData(length);
  Check(ok == (body != nullptr));
  if (ok)
  {
    // The body is the bytes after the header's blank line.
    const char *text = reinterpret_cast<const char *>(data);
    const char *end = static_cast<const char *>(memmem(text, sent, "\r\n\r\n", 4));
    Check(end && size_t(end + 4 - text) + length <= sent && std::memcmp(end + 4, body, length) == 0);
    for (size_t i = 0; i < length; i++)
      Check(request.GetChar() == int(static_cast<signed char>(body[i])));
    Check(request.GetChar() == -1);
  }
  close(pair[0]);
  close(pair[1]);
}

void FuzzUrl(const uint8_t *data, size_t size)
{
  std::string text(reinterpret_cast<const char *>(data), size);
  std::string url = text.substr(0, text.find('\0'));
  size_t zero = text.find('\0');
  std::string proxy = zero == std::string::npos ? "" : text.substr(zero + 1);
  proxy = proxy.substr(0, proxy.find('\0'));
  HttpTarget target;
  if (!ParseHttpTarget(url.c_str(), proxy.c_str(), target))
    return;
  Check(std::strlen(target.host) <= HttpMaxHostLength && std::strlen(target.path) <= HttpMaxPathLength);
  char buffer[HttpBufferSize];
  size_t length = BuildHttpRequestText(target, buffer);
  Check(length < HttpBufferSize);
  // One request line, then the headers: the first line break is the request line's end.
  std::string request(buffer, length);
  size_t lineEnd = request.find("\r\n");
  Check(lineEnd != std::string::npos && request.compare(lineEnd - 9, 9, " HTTP/1.0") == 0);
  Check(request.find_first_of("\r\n") == lineEnd);
  Check(request.size() >= 4 && request.compare(request.size() - 4, 4, "\r\n\r\n") == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > MaxInput)
    size = MaxInput;
  FuzzAnswer(data, size);
  FuzzUrl(data, size);
  return 0;
}
