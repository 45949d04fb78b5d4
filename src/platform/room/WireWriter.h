#pragma once
// Writer of the room connection's wire format. The reader (WireReader.h) accepts exactly what
// is written here and refuses anything else.
//
// TRANSPORT
//   ENet over UDP, one peer per client, every packet reliable and sequenced on channel 0. One
//   ENet packet carries one frame. All multi-byte integers are big-endian.
//
// FRAME (the ENet packet payload)
//   byte 0      frame type
//   0x01  KeyExchangeRequest   client -> server
//         bytes 1..32   the client's X25519 public key (libsodium crypto_kx)
//   0x02  KeyExchangeResponse  server -> client
//         bytes 1..32   the server's X25519 public key
//   0x03  Sealed               both directions, only after the key exchange
//         bytes 1..8    sequence number, u64: 0 for the first sealed frame in each direction,
//                       then +1 per frame; a receiver drops the connection on any other value
//         bytes 9..     XChaCha20-Poly1305 (IETF) ciphertext of one MESSAGE, then its 16-byte
//                       tag. Key: the sender's transmit key from crypto_kx (client tx = server
//                       rx). Nonce: 24 bytes, the 8 sequence bytes followed by 16 zero bytes.
//                       Additional data: bytes 0..8 of the frame.
//   0x04  Plain                both directions, only before the key exchange
//         bytes 1..     one MESSAGE in the clear. The server answers every plain operation
//                       with error -6 (encryption required): nothing is done in the clear.
//
// MESSAGE
//   byte 0      message type
//   0x01  OperationRequest   u8 operation code, PARAMETERS
//   0x02  OperationResponse  u8 operation code, i16 return code (0 = success),
//                            STRING debug message, PARAMETERS
//   0x03  Event              u8 event code, PARAMETERS
//   0x04  Ping               u32 token chosen by the client
//   0x05  Pong               u32 token of the ping, i64 server time (ms since 1970-01-01 UTC)
//
// PARAMETERS
//   u16 count, then count entries of: u8 key, VALUE. Keys are unique within one table.
//
// VALUE: u8 type tag, then the payload
//   0   null          nothing
//   1   bool          1 byte: 0 false, 1 true (other bytes are refused)
//   2   byte          1 byte, unsigned
//   3   short         i16
//   4   int           i32
//   5   long          i64
//   6   string        STRING
//   7   byte[]        u32 n, then n bytes
//   8   int[]         u32 n, then n x i32
//   9   string[]      u32 n, then n x STRING
//   10  table         u32 n, then n x (VALUE key, VALUE value); keys are not null and not
//                     tables; tables nest at most 16 deep
//   STRING            u32 n, then n bytes of UTF-8
//
// Every count is checked against the bytes left before anything is allocated; a frame with
// bytes after its message is refused.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/room/Message.h"
#include "platform/room/Value.h"

namespace room {

namespace FrameType {
inline constexpr uint8_t KeyExchangeRequest = 0x01;
inline constexpr uint8_t KeyExchangeResponse = 0x02;
inline constexpr uint8_t Sealed = 0x03;
inline constexpr uint8_t Plain = 0x04;
}  // namespace FrameType

namespace MessageType {
inline constexpr uint8_t OperationRequest = 0x01;
inline constexpr uint8_t OperationResponse = 0x02;
inline constexpr uint8_t Event = 0x03;
inline constexpr uint8_t Ping = 0x04;
inline constexpr uint8_t Pong = 0x05;
}  // namespace MessageType

inline constexpr int kMaxTableDepth = 16;

class WireWriter {
 public:
  WireWriter() = default;
  // Room for that many bytes from the start: a message of about that size is written without
  // the buffer growing step by step.
  explicit WireWriter(size_t reserveBytes) { bytes_.reserve(reserveBytes); }
  void WriteU8(uint8_t v) { bytes_.push_back(v); }
  void WriteU16(uint16_t v);
  void WriteU32(uint32_t v);
  void WriteU64(uint64_t v);
  void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
  void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
  void WriteI64(int64_t v) { WriteU64(static_cast<uint64_t>(v)); }
  void WriteString(std::string_view s);
  void WriteBytes(std::span<const uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void WriteValue(const Value& v);
  void WriteParameters(const Parameters& p);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// One MESSAGE each.
std::vector<uint8_t> EncodeRequest(const OperationRequest& request);
std::vector<uint8_t> EncodeResponse(const OperationResponse& response);
// `expectedBytes`: about the message's size, when the caller knows it (the same bytes either way).
std::vector<uint8_t> EncodeEvent(const EventData& event, size_t expectedBytes = 0);
std::vector<uint8_t> EncodePing(uint32_t token);
std::vector<uint8_t> EncodePong(uint32_t token, int64_t serverTimeMs);

}  // namespace room
