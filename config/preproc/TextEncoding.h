// Text files may be stored as UTF-8 (with or without a byte-order mark) or as little-endian
// UTF-16 or UTF-32 with a mark: the mark is detected at the start of a stream, and wide text
// is converted to UTF-8 before the preprocessor reads it.
#pragma once

class QIStream;
class QOStream;

// The kinds of text a byte-order mark announces.
enum class TextEncoding
{
  Bytes,     // 8-bit text (UTF-8 or the process's code page), with or without a UTF-8 mark
  Utf16LE,   // little-endian UTF-16, mark FF FE
  Utf32LE,   // little-endian UTF-32, mark FF FE 00 00
  BigEndian, // mark FE FF: not supported ("Big-endian unicode not supported" is reported)
};

// Reads the mark at the start of a stream and leaves the stream after it; without a mark
// (or with fewer bytes than one) the stream is put back at its start and Bytes is answered.
TextEncoding DetectTextEncoding(QIStream &in);

// Converts the rest of a UTF-16 or UTF-32 stream to UTF-8 into out, in chunks of 4096 bytes.
// Surrogate pairs are combined (also across chunks); lone surrogates, values above U+10FFFF
// and an incomplete unit at the end become U+FFFD.
void ConvertWideText(QIStream &in, TextEncoding encoding, QOStream &out);
