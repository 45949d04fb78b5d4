#pragma once
// The encryption of one room connection: an X25519 key exchange (libsodium crypto_kx) gives
// each side a transmit and a receive key; every later message travels sealed with
// XChaCha20-Poly1305 under a per-direction sequence number (frame layout in WireWriter.h).
// A sealed frame that fails to open, or arrives out of sequence, is refused: the caller drops
// the connection, since the reliable transport never reorders or repeats frames.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace room {

class CryptoSession {
 public:
  static constexpr size_t kPublicKeyBytes = 32;
  using PublicKey = std::array<uint8_t, kPublicKeyBytes>;

  CryptoSession();  // makes a fresh key pair
  ~CryptoSession();
  CryptoSession(const CryptoSession&) = delete;
  CryptoSession& operator=(const CryptoSession&) = delete;

  const PublicKey& publicKey() const { return publicKey_; }

  // Derives the session keys from the other side's public key; false for a key libsodium refuses.
  bool DeriveAsClient(const PublicKey& serverKey);
  bool DeriveAsServer(const PublicKey& clientKey);
  bool ready() const { return ready_; }

  // A whole Sealed frame holding `message`.
  std::vector<uint8_t> Seal(std::span<const uint8_t> message);
  // The bytes of the Sealed frame of a message of `messageBytes`.
  static size_t SealedBytes(size_t messageBytes);
  // Seals into `frame`, which has SealedBytes(message.size()) bytes (a transport's own buffer).
  void SealInto(std::span<const uint8_t> message, uint8_t* frame);
  // Opens a whole Sealed frame; false with a reason when it is forged, damaged or out of order.
  bool Open(std::span<const uint8_t> frame, std::vector<uint8_t>& message, std::string& error);

  // The receive side in two halves, for a server that opens frames on the thread that reads
  // them while the session's own thread keeps their order: OpenInPlace needs only the receive
  // key (fixed once derived) and the frame; TakeOpened then checks the frame's place in the
  // sequence as Open does, in the same order, and counts it.
  using ReceiveKey = std::array<uint8_t, 32>;
  const ReceiveKey& receiveKey() const { return rxKey_; }
  // Opens a whole Sealed frame under the sequence number it carries; the message is then at
  // kSealedHeaderBytes of the frame, `messageBytes` long. False when the frame is too short or
  // fails authentication (what was past the header is then unreadable).
  static bool OpenInPlace(const ReceiveKey& key, std::span<uint8_t> frame, size_t& messageBytes);
  // Counts a frame OpenInPlace had (`authentic`: whether it opened); false with Open's reason
  // when it is refused.
  bool TakeOpened(std::span<const uint8_t> frame, bool authentic, std::string& error);
  static constexpr size_t kSealedHeaderBytes = 9;  // frame type + sequence number

 private:
  // Whether a whole Sealed frame is the next one due (Open's checks before the cipher's).
  bool InSequence(std::span<const uint8_t> frame, std::string& error) const;
  static uint64_t SequenceOf(std::span<const uint8_t> frame);

  PublicKey publicKey_{};
  std::array<uint8_t, 32> secretKey_{};
  std::array<uint8_t, 32> rxKey_{};
  std::array<uint8_t, 32> txKey_{};
  uint64_t txSequence_ = 0;
  uint64_t rxSequence_ = 0;
  bool ready_ = false;
};

// Builds and reads the two handshake frames.
std::vector<uint8_t> EncodeKeyExchange(uint8_t frameType, const CryptoSession::PublicKey& key);
bool DecodeKeyExchange(std::span<const uint8_t> frame, uint8_t frameType, CryptoSession::PublicKey& key);

}  // namespace room
