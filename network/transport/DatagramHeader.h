// The 24-byte header in front of every transport datagram: field offsets, flag bits and the
// little-endian reads and writes through which the transport touches it (field by field,
// never by copying a structure).
#pragma once

#include <cstdint>

// Byte offsets of the header fields; the data follows at DatagramHeaderSize.
constexpr uint32_t DatagramLengthOffset = 0;    // u16 length of the whole datagram
constexpr uint32_t DatagramFlagsOffset = 2;     // u16 flag bits below
constexpr uint32_t DatagramCrcOffset = 4;       // u32 CRC-32 computed with this field 0
constexpr uint32_t DatagramSerialOffset = 8;    // u32 serial within the channel
constexpr uint32_t DatagramAckSerialOffset = 12; // u32 highest serial acknowledged
constexpr uint32_t DatagramAckMaskOffset = 16;  // u32 bit k: serial ackSerial - k received
constexpr uint32_t DatagramExtraOffset = 20;    // u32 by the flags: mask bits 32-63, predecessor, rate, hold time
constexpr uint32_t DatagramHeaderSize = 24;
// The largest datagram the transport receives, in bytes.
constexpr uint32_t DatagramMaxSize = 2048;
// Bytes of IP and UDP headers counted per datagram in every bandwidth figure.
constexpr uint32_t DatagramOverhead = 28;

// Header flag bits.
enum DatagramFlags : uint16_t
{
  MsgFlagControl = 0x0001,        // a transport control message (layers above)
  MsgFlagVoice = 0x0008,          // voice data (layers above)
  MsgFlagSplitLast = 0x0010,      // the last part of a split message (layers above)
  MsgFlagSplit = 0x0020,          // a part of a split message (layers above)
  MsgFlagAckOnly = 0x0040,        // control datagram: acknowledgements and ping only, never delivered
  MsgFlagPairSecond = 0x0080,     // first transmission right after the previous serial of a burst
  MsgFlagRateReport = 0x0100,     // extra: the sender's receive rate, bytes per second
  MsgFlagInstantRequest = 0x0200, // asks for an instant answer (ping)
  MsgFlagInstantAnswer = 0x0400,  // ackSerial: the request answered; extra: hold time in µs
  MsgFlagToDefault = 0x0800,      // the receiving peer hands it to its default channel
  MsgFlagUnsequenced = 0x1000,    // delivered at once, no acknowledgement or ordering
  MsgFlagHasPredecessor = 0x2000, // extra: serial of the guaranteed message delivered before it
  MsgFlagUrgent = 0x4000,         // urgent queue; a guaranteed one joins the urgent chain
  MsgFlagGuaranteed = 0x8000,     // resent until acknowledged
};
// Flags a caller may set through NetMessage::SetFlags.
constexpr uint16_t MsgFlagsCallerMask = 0xda3f;
// Flags only the channel sets; SetFlags never clears them.
constexpr uint16_t MsgFlagsChannelMask = 0x25c0;
// Flags that give the extra field a meaning of its own (the mask then has 32 bits).
constexpr uint16_t MsgFlagsExtraUsed = MsgFlagHasPredecessor | MsgFlagInstantAnswer | MsgFlagRateReport;

// Magic word at the start of the data of an extended acknowledgement.
constexpr uint32_t ExtendedAckMagic = 0xb18ac212;
// Bytes of the extended acknowledgement before its words: magic, rate, top, low.
constexpr uint32_t ExtendedAckHeadSize = 16;

inline uint16_t ReadLE16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ReadLE32(const uint8_t *p)
{
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void WriteLE16(uint8_t *p, uint16_t v)
{
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void WriteLE32(uint8_t *p, uint32_t v)
{
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// Writes the CRC-32 of the datagram (length from its header) into its crc field.
void StampDatagramCrc(uint8_t *datagram);
// Whether a received datagram of size bytes has a consistent length field (24 to 2048,
// equal to size) and a matching CRC-32. The bytes are not changed.
bool CheckDatagram(const uint8_t *datagram, uint32_t size);
