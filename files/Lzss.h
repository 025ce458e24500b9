// The LZSS codec of the binary formats and of compressed bank entries: a 4096-byte ring
// that starts filled with spaces, groups of one flag byte and up to eight items (a set bit
// is a literal byte, a clear bit a two-byte match of 3 to 18 bytes at a distance back in
// the ring), and a 32-bit little-endian byte sum of the unpacked data at the end.
#pragma once

#include <cstdint>

class QIStream;
class QOStream;

// Bytes of the ring that the decoders use; the caller provides it.
constexpr int32_t LzssRingSize = 4096;

// Compresses everything from the input's position to its end and writes the groups and
// the byte sum to out; an input already at its end writes nothing.
void LzssCompress(QIStream &in, QOStream &out);
// Compresses n bytes at data into out; n = 0 writes nothing.
void LzssCompressMemory(QOStream &out, const void *data, uint32_t n);

// Decodes n bytes from in into destination and checks the byte sum that follows; n <= 0
// answers true without reading. False (with a log line) when the input ends or fails
// ("LZW: stream read failed", "LZW: end of stream"), a match is longer than the bytes
// still wanted ("LZW overflow") or the sum differs ("Checksum"); destination then holds
// what was decoded so far and nothing past n bytes.
bool LzssDecompress(char *ring, void *destination, int64_t n, QIStream &in);
// The same reading sourceSize bytes at source instead of a stream.
bool LzssDecompressMemory(char *ring, void *destination, int64_t n, const void *source, int64_t sourceSize);
// The same appending the decoded bytes to out.
bool LzssDecompressToStream(char *ring, QOStream &out, int64_t n, QIStream &in);
// The same keeping nothing: checks a stored block and moves the input past it.
bool LzssVerify(char *ring, int64_t n, QIStream &in);
