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

 private:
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
