/*
 * Drives one ENet client by hand: nothing arrives unless Poll runs, so Open and RoundTrip both
 * loop on it until their reply comes, the connection closes or time runs out. Open has to succeed
 * before Send or RoundTrip, because sealing needs the keys that Poll derives from the server's
 * key-exchange reply. Poll also sets the flags that end those loops and passes on only messages
 * that decrypt and decode.
 */
#pragma once
// A keyed, logged-in room connection for the devserver benchmarks, with the game-protocol
// request they time and the machine's load average they report beside it.

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/room/Codes.h"
#include "platform/room/CryptoSession.h"
#include "platform/room/WireReader.h"
#include "platform/room/WireWriter.h"

namespace devserver::bench {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Takes the first field only. When the file cannot be opened the value stays -1, which no real
// load average can be.
inline double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double oneMinute = -1.0;
  in >> oneMinute;
  return oneMinute;
}

// One keyed, logged-in connection.
class RoomClient {
 public:
  // Binds to `source` with port 0, so the system picks the local port. Connecting here only starts
  // the handshake; Poll completes it.
  RoomClient(uint16_t port, const char* source) {
    ENetAddress from{};
    enet_address_set_host_ip(&from, source);
    host_ = enet_host_create(&from, 1, 1, 0, 0);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = port;
    peer_ = enet_host_connect(host_, &to, 1, 0);
  }
  ~RoomClient() {
    // A reset drops the peer without telling the server. It must precede the host's destruction,
    // since the host owns the peer.
    if (peer_ && !closed) enet_peer_reset(peer_);
    enet_host_destroy(host_);
  }
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // Connects, exchanges keys and logs in; false when any step fails within two seconds.
  bool Open(const std::string& uid, const std::string& appId) {
    // One deadline covers all three stages, so a slow connect leaves less time for the login.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    std::vector<room::Message> got;
    while (!connected_ && !closed && Clock::now() < deadline) Poll(got, 5);
    if (!connected_) return false;
    Raw(room::EncodeKeyExchange(room::FrameType::KeyExchangeRequest, crypto_.publicKey()));
    while (!crypto_.ready() && !closed && Clock::now() < deadline) Poll(got, 5);
    if (!crypto_.ready()) return false;
    room::OperationRequest login;
    login.code = room::OperationCode::Authenticate;
    login.parameters.Set(room::ParameterCode::AppId, appId);
    login.parameters.Set(room::ParameterCode::AuthParameters, "uid=" + uid);
    Send(room::EncodeRequest(login));
    while (!closed && Clock::now() < deadline) {
      got.clear();
      Poll(got, 5);
      for (const room::Message& m : got) {
        if (m.type == room::MessageType::OperationResponse && m.response.code == room::OperationCode::Authenticate) {
          return m.response.returnCode == room::ErrorCode::Ok;
        }
      }
    }
    return false;
  }
  void Send(const Bytes& message) { Raw(crypto_.Seal(message)); }
  // Sends game request `n` (GameRequest) and waits for the event carrying its data back; false
  // past `limit`.
  bool RoundTrip(uint32_t n, std::chrono::milliseconds limit) {
    // Low byte first: n = 258 gives 02 01 00 00. The reply is matched on all four bytes, so a late
    // answer to another number does not count.
    const Bytes expected{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    room::OperationRequest request;
    request.code = room::OperationCode::GameProtocol;
    request.parameters.Set(room::ParameterCode::Data, expected);
    const auto start = Clock::now();
    Send(room::EncodeRequest(request));
    std::vector<room::Message> got;
    while (!closed && Clock::now() - start < limit) {
      got.clear();
      Poll(got, 1);
      for (const room::Message& m : got) {
        const auto* data = m.type == room::MessageType::Event ? m.event.parameters.Get<Bytes>(room::ParameterCode::Data) : nullptr;
        if (data && *data == expected) return true;
      }
    }
    return false;
  }
  // Services the connection for up to waitMs; the messages received are appended.
  void Poll(std::vector<room::Message>& out, uint32_t waitMs) {
    ENetEvent e;
    // Only the first call may wait; the later ones pass 0 and drain what is already queued.
    for (int r = enet_host_service(host_, &e, waitMs); r > 0; r = enet_host_service(host_, &e, 0)) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) closed = true;
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      // Copied because the packet owns its data and is destroyed on the next line.
      const Bytes frame(e.packet->data, e.packet->data + e.packet->dataLength);
      enet_packet_destroy(e.packet);
      if (frame.empty()) continue;
      // Handled here and not appended to `out`; Open learns of it through crypto_.ready().
      if (frame[0] == room::FrameType::KeyExchangeResponse) {
        room::CryptoSession::PublicKey key;
        if (room::DecodeKeyExchange(frame, room::FrameType::KeyExchangeResponse, key)) crypto_.DeriveAsClient(key);
        continue;
      }
      Bytes plain;
      std::string error;
      if (frame[0] != room::FrameType::Sealed || !crypto_.Open(frame, plain, error)) continue;
      room::Message m;
      if (room::DecodeMessage(plain, m, error)) out.push_back(std::move(m));
    }
  }
  bool closed = false;

 private:
  void Raw(const Bytes& frame) {
    // ENet copies the bytes into the packet, so `frame` may be a temporary. The flush sends at
    // once instead of at the next Poll.
    enet_peer_send(peer_, 0, enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  room::CryptoSession crypto_;
};

inline Bytes GameRequest(uint32_t n) {
  room::OperationRequest request;
  request.code = room::OperationCode::GameProtocol;
  request.parameters.Set(room::ParameterCode::Data, Bytes{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
  return room::EncodeRequest(request);
}

}  // namespace devserver::bench
