/*
 * Runs one end of an encrypted connection: the constructor makes a key pair, one of the Derive
 * methods combines it with the peer's public key into a receive and a transmit key, and from then
 * on frames can be sealed and opened. Each direction counts its frames from 0, and that count
 * gives the nonce and travels in the authenticated header. Receiving goes either through Open, or
 * through OpenInPlace followed by TakeOpened; both ways advance the count after a frame has passed
 * every check, so a refused frame leaves it unchanged.
 */
#include "platform/room/CryptoSession.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

#include "platform/room/WireWriter.h"

namespace room {

namespace {
constexpr size_t kHeaderBytes = CryptoSession::kSealedHeaderBytes;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

void EnsureSodium() {
  // sodium_init returns 1 when the library is already initialised, so a negative result alone
  // means failure and every session may call this.
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
}

// The sequence number fills the first 8 bytes, highest byte first, and the rest stay zero: 258
// puts 1 in byte 6 and 2 in byte 7. A nonce must not repeat under one key, which holds as long as
// the sequence moves on with each sealed frame.
void MakeNonce(uint64_t sequence, std::array<uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>& nonce) {
  nonce.fill(0);
  for (int i = 0; i < 8; ++i) nonce[static_cast<size_t>(i)] = static_cast<uint8_t>(sequence >> (56 - 8 * i));
}
}  // namespace

// The header gives these sizes as plain numbers; a mismatch stops the build here, before libsodium
// could write past the arrays.
static_assert(crypto_kx_PUBLICKEYBYTES == CryptoSession::kPublicKeyBytes);
static_assert(crypto_kx_SESSIONKEYBYTES == 32);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

CryptoSession::CryptoSession() {
  EnsureSodium();
  crypto_kx_keypair(publicKey_.data(), secretKey_.data());
}

CryptoSession::~CryptoSession() {
  // Unlike a plain memset, sodium_memzero is not dropped by the optimiser, so the keys really
  // leave memory.
  sodium_memzero(secretKey_.data(), secretKey_.size());
  sodium_memzero(rxKey_.data(), rxKey_.size());
  sodium_memzero(txKey_.data(), txKey_.size());
}

// The two ends must take opposite roles: the client's receive key is the server's transmit key and
// the reverse. If both derived as client, neither could open the other's frames.
bool CryptoSession::DeriveAsClient(const PublicKey& serverKey) {
  ready_ = crypto_kx_client_session_keys(rxKey_.data(), txKey_.data(), publicKey_.data(), secretKey_.data(),
                                         serverKey.data()) == 0;
  return ready_;
}

bool CryptoSession::DeriveAsServer(const PublicKey& clientKey) {
  ready_ = crypto_kx_server_session_keys(rxKey_.data(), txKey_.data(), publicKey_.data(), secretKey_.data(),
                                         clientKey.data()) == 0;
  return ready_;
}

std::vector<uint8_t> CryptoSession::Seal(std::span<const uint8_t> message) {
  std::vector<uint8_t> frame(SealedBytes(message.size()));
  SealInto(message, frame.data());
  return frame;
}

// Ciphertext is as long as its message, so a 100-byte message takes 9 + 100 + 16 = 125 bytes.
size_t CryptoSession::SealedBytes(size_t messageBytes) { return kHeaderBytes + messageBytes + kTagBytes; }

void CryptoSession::SealInto(std::span<const uint8_t> message, uint8_t* frame) {
  if (!ready_) throw std::logic_error("Can't use encryption yet. Exchange keys first.");
  // The header has to be complete before the encrypt call, which authenticates these 9 bytes as
  // additional data; a later change to them would make the frame fail to open.
  frame[0] = FrameType::Sealed;
  for (int i = 0; i < 8; ++i) frame[1 + static_cast<size_t>(i)] = static_cast<uint8_t>(txSequence_ >> (56 - 8 * i));
  std::array<uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> nonce;
  MakeNonce(txSequence_, nonce);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(frame + kHeaderBytes, &written, message.data(), message.size(), frame,
                                             kHeaderBytes, nullptr, nonce.data(), txKey_.data());
  ++txSequence_;
}

bool CryptoSession::Open(std::span<const uint8_t> frame, std::vector<uint8_t>& message, std::string& error) {
  if (!ready_) {
    error = "sealed frame before the key exchange";
    return false;
  }
  if (!InSequence(frame, error)) return false;
  const uint64_t sequence = rxSequence_;
  std::array<uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> nonce;
  MakeNonce(sequence, nonce);
  // InSequence has already checked the minimum length, so this subtraction can't wrap below zero.
  message.resize(frame.size() - kHeaderBytes - kTagBytes);
  unsigned long long read = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(message.data(), &read, nullptr, frame.data() + kHeaderBytes,
                                                 frame.size() - kHeaderBytes, frame.data(), kHeaderBytes,
                                                 nonce.data(), rxKey_.data()) != 0) {
    error = "sealed frame failed authentication";
    message.clear();
    return false;
  }
  message.resize(read);
  ++rxSequence_;
  return true;
}

bool CryptoSession::InSequence(std::span<const uint8_t> frame, std::string& error) const {
  // The length test comes first, so an empty frame is refused before its type byte is read.
  if (frame.size() < kHeaderBytes + kTagBytes || frame[0] != FrameType::Sealed) {
    error = "sealed frame too short";
    return false;
  }
  const uint64_t sequence = SequenceOf(frame);
  if (sequence != rxSequence_) {
    error = "sealed frame out of sequence: " + std::to_string(sequence) + ", expected " + std::to_string(rxSequence_);
    return false;
  }
  return true;
}

uint64_t CryptoSession::SequenceOf(std::span<const uint8_t> frame) {
  uint64_t sequence = 0;
  // Reads bytes 1 to 8, highest first, the reverse of what SealInto writes.
  for (size_t i = 1; i < kHeaderBytes; ++i) sequence = (sequence << 8) | frame[i];
  return sequence;
}

// Touches no session state, just the key and the frame, and takes the sequence number from the
// frame itself. A repeated or early frame can therefore open here, so the message must not be used
// until TakeOpened has accepted the frame.
bool CryptoSession::OpenInPlace(const ReceiveKey& key, std::span<uint8_t> frame, size_t& messageBytes) {
  messageBytes = 0;
  if (frame.size() < kHeaderBytes + kTagBytes || frame[0] != FrameType::Sealed) return false;
  std::array<uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> nonce;
  MakeNonce(SequenceOf(frame), nonce);
  // The tag is checked before anything is written, and the message goes where its ciphertext
  // was (the cipher reads each byte before it writes it).
  uint8_t* body = frame.data() + kHeaderBytes;
  unsigned long long read = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(body, &read, nullptr, body, frame.size() - kHeaderBytes, frame.data(),
                                                 kHeaderBytes, nonce.data(), key.data()) != 0) {
    return false;
  }
  messageBytes = static_cast<size_t>(read);
  return true;
}

// Must be called in arrival order, once per frame. It reads the header, which OpenInPlace leaves
// as it was, and checks the sequence before `authentic`, so a frame wrong in both ways reports the
// same reason as Open.
bool CryptoSession::TakeOpened(std::span<const uint8_t> frame, bool authentic, std::string& error) {
  if (!ready_) {
    error = "sealed frame before the key exchange";
    return false;
  }
  if (!InSequence(frame, error)) return false;
  if (!authentic) {
    error = "sealed frame failed authentication";
    return false;
  }
  ++rxSequence_;
  return true;
}

// The frame is the type byte followed by the raw key, 33 bytes in all, and is not encrypted.
std::vector<uint8_t> EncodeKeyExchange(uint8_t frameType, const CryptoSession::PublicKey& key) {
  std::vector<uint8_t> frame(1 + key.size());
  frame[0] = frameType;
  std::memcpy(frame.data() + 1, key.data(), key.size());
  return frame;
}

// The length must match exactly, so longer frames are refused as well as shorter ones; `key` is
// unchanged on false.
bool DecodeKeyExchange(std::span<const uint8_t> frame, uint8_t frameType, CryptoSession::PublicKey& key) {
  if (frame.size() != 1 + key.size() || frame[0] != frameType) return false;
  std::memcpy(key.data(), frame.data() + 1, key.size());
  return true;
}

}  // namespace room
