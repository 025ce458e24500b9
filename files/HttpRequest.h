// The small HTTP/1.0 client behind squad pages and web pages given by URL: one GET over
// a plain socket, directly or through a proxy, with bounded waits, into memory or a file.
// Every download runs on the caller's thread; each thread uses its own request object.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest host name and the longest request path kept, in characters.
constexpr size_t HttpMaxHostLength = 511;
constexpr size_t HttpMaxPathLength = 511;
// The largest body accepted; a longer length header fails the request.
constexpr uint64_t HttpMaxBodySize = uint64_t(64) << 20;
// Bytes of the request text and of the answer's header.
constexpr size_t HttpBufferSize = 4096;
// Receive errors tolerated per phase (header, body) before the request ends.
constexpr int HttpMaxReceiveErrors = 12;

// Where a request goes: the host to connect to (the proxy, when there is one), its port,
// the path or URL for the request line and the host named in the Host header.
struct HttpTarget
{
  char host[HttpMaxHostLength + 1] = {}; // host to resolve and connect to
  uint16_t port = 80;
  char path[HttpMaxPathLength + 1] = {}; // the request line's path (full URL for a proxy)
  bool proxy = false;                    // through a proxy: no Host header
};

// What one caller allows a request: the largest body it takes and the time the whole
// request may last, from before the connection to the body's last byte.
struct HttpLimits
{
  uint64_t maxBody = HttpMaxBodySize; // bytes; a longer length header fails the request
  int32_t deadlineMs = -1;            // milliseconds for the whole request; below 0 none
};

// Time-outs of one request, in milliseconds.
struct HttpTimeouts
{
  int32_t connect = 5000; // until the connection is made
  int32_t send = 5000;    // until the socket takes more of the request
  int32_t header = 8000;  // per receive of the answer's header
  int32_t body = 5000;    // per receive of the body
};

// One GET and its answer body. A request is empty (after construction or Clear) or holds
// the body of a successful Get.
class HttpRequest
{
public:
  HttpRequest() = default;
  ~HttpRequest();
  HttpRequest(const HttpRequest &) = delete;
  HttpRequest &operator=(const HttpRequest &) = delete;

  // Clears the object and fetches url, through proxy ("host" or "host:port") when that is
  // not null or empty. A null or empty url does nothing. Succeeds only for a 2xx answer
  // with a length header whose whole body arrived.
  void Get(const char *url, const char *proxy);
  // The bytes from the read cursor to the end and their count; null (length 0) unless
  // the request succeeded.
  const char *GetData(size_t &length) const;
  // The next body byte as a signed 8-bit value (bytes from 0x80 on are negative), or -1
  // when the request failed or the body is read to its end.
  int GetChar();
  // Moves the read cursor back one byte when it is past the start of the body.
  void UngetChar();
  // Frees the body and empties the object.
  void Clear();
  // Whether the last Get succeeded.
  bool IsSuccess() const { return _success; }

  // Sets the time-outs of later requests (the defaults are the production values).
  void SetTimeouts(const HttpTimeouts &timeouts) { _timeouts = timeouts; }
  // Sets the body cap and the overall deadline of later requests (at most HttpMaxBodySize
  // whatever the cap). Every wait of a request is cut to what is left of its deadline.
  void SetLimits(const HttpLimits &limits) { _limits = limits; }

  // Reads an answer from a connected socket (Get does this after sending the request):
  // the header up to its blank line, the status, the length header and the whole body.
  // True, with the body kept, when all of it checks out. The socket stays open.
  bool ReceiveAnswer(int socket);

private:
  // Connects a TCP socket to the target within the connect time-out; -1 on failure.
  int Connect(const HttpTarget &target) const;
  // Sends all of text within the send time-out per part.
  bool SendAll(int socket, const char *text, size_t length) const;
  // The wait of one step: timeoutMs cut to what is left of the deadline; 0 when the
  // deadline has passed (the wait then fails at once).
  int32_t StepTimeout(int32_t timeoutMs) const;

  char *_cursor = nullptr; // read position in the body
  char *_body = nullptr;   // the body (malloc), null when none
  char *_end = nullptr;    // just after the body's last byte
  bool _success = false;
  HttpTimeouts _timeouts;
  HttpLimits _limits;
  int64_t _deadline = -1; // monotonic ms at which the running request ends; -1 none
};

// Splits url (and proxy, when not null or empty) into the target of the request. False
// when the host is empty or longer than HttpMaxHostLength, or the port is not 1-65535.
bool ParseHttpTarget(const char *url, const char *proxy, HttpTarget &target);
// Writes the request text of target into buffer (HttpBufferSize bytes, NUL-terminated):
// the request line with the path escaped, the Host header unless through a proxy, and the
// User-Agent. Answers its length.
size_t BuildHttpRequestText(const HttpTarget &target, char *buffer);
// Reads the status code of an answer header ("HTTP/x.y nnn ..."); -1 when it has none.
int ParseHttpStatus(const char *header);
// Finds the length header in a header that ends at its NUL (case ignored) and reads its
// value into length. False when there is none, it has no digits or it is over the cap.
bool ParseHttpContentLength(const char *header, uint64_t &length);

// Fetches url into the file at path (program form, converted to a disk path); the file is
// written beside its final name and renamed into place only when whole. False on any
// failure, and for a path that is absolute or climbs out with "..". The limits bound the
// body and the time of the request.
bool DownloadToFile(const char *url, const char *path, const char *proxy, const HttpLimits &limits = HttpLimits());
// Fetches url into a new block (malloc; the caller frees it with free) and sets length;
// null with length 0 on failure.
void *DownloadToMemory(const char *url, size_t &length, const char *proxy, const HttpLimits &limits = HttpLimits());
