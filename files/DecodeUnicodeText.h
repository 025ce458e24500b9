// Text files may start with a byte-order mark: DecodeUnicodeText looks at it and answers
// the stream to read the text from, as UTF-8 (or the file's own 8-bit text).
#pragma once

class QIStream;
class QIStrStream;

// Looks at the first bytes of in (read from position 0): for UTF-16 (FF FE little-endian,
// FE FF big-endian) the rest is converted to UTF-8 into temp (or, when temp is null, into
// a new QIStrStream that the caller deletes) and that stream is answered; UTF-8 with its
// mark (EF BB BF) answers in placed after the mark; anything else answers in placed back
// at position 0.
QIStream *DecodeUnicodeText(QIStream &in, QIStrStream *temp);
