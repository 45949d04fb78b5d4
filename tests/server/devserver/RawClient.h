/*
 * Wraps an ENet host with a single peer, so a test can send the devserver hand-built frames as
 * well as well-formed ones. Service() moves network events into flags and a list of raw frames,
 * and NextMessage() later decodes those frames in order of arrival. Both directions share one
 * crypto session. SendSealed() therefore has keys to work with only after NextMessage() has
 * consumed the server's key exchange response.
 */
#pragma once
// A bare ENet connection to the devserver that speaks whatever a test makes it speak.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/room/CryptoSession.h"
#include "platform/room/WireReader.h"
#include "platform/room/WireWriter.h"

namespace devserver::test {

// A bare ENet connection speaking whatever the test makes it speak.
class RawClient {
  using Bytes = std::vector<uint8_t>;

 public:
  // `source`: the loopback address to send from (another address than the players').
  explicit RawClient(uint16_t port, const char* source = nullptr) {
    ENetAddress from{};
    if (source) enet_address_set_host_ip(&from, source);
    // One peer and one channel, with no bandwidth limits. The port in `from` stays 0, so the
    // system picks the sending port even when a source address is given.
    host_ = enet_host_create(source ? &from : nullptr, 1, 1, 0, 0);
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_, &address, 1, 0);
  }
  ~RawClient() {
    if (peer_ && connected) enet_peer_reset(peer_);
    enet_host_destroy(host_);
  }

  void Service() {
    ENetEvent e;
    // A timeout of 0 never blocks; the loop ends once no event is waiting.
    while (enet_host_service(host_, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
        connected = false;
        disconnected = true;
      }
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        // The bytes are copied because the packet is destroyed right after.
        frames.emplace_back(e.packet->data, e.packet->data + e.packet->dataLength);
        enet_packet_destroy(e.packet);
      }
    }
  }

  void SendRaw(const Bytes& frame) {
    ENetPacket* p = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(peer_, 0, p);
    // Flushing puts the frame on the wire now instead of at the next Service().
    enet_host_flush(host_);
  }
  void SendPlain(const Bytes& message) {
    Bytes frame{room::FrameType::Plain};
    frame.insert(frame.end(), message.begin(), message.end());
    SendRaw(frame);
  }
  void SendSealed(const Bytes& message) { SendRaw(crypto.Seal(message)); }

  // The next message of the frames received, opened when sealed.
  bool NextMessage(room::Message& out) {
    // `read_` moves on while the frames stay in the list, so a test can still look at the raw
    // bytes of a message already read.
    while (read_ < frames.size()) {
      const Bytes& f = frames[read_++];
      Bytes plain;
      std::string error;
      // A key exchange response is handled here and never returned: it sets up the session, and
      // the loop goes on to the next frame.
      if (f[0] == room::FrameType::KeyExchangeResponse) {
        room::CryptoSession::PublicKey key;
        EXPECT_TRUE(room::DecodeKeyExchange(f, room::FrameType::KeyExchangeResponse, key));
        EXPECT_TRUE(crypto.DeriveAsClient(key));
        continue;
      }
      if (f[0] == room::FrameType::Sealed) {
        EXPECT_TRUE(crypto.Open(f, plain, error)) << error;
      } else {
        // Other frames carry their message after the one type byte, mirroring SendPlain().
        plain.assign(f.begin() + 1, f.end());
      }
      return room::DecodeMessage(plain, out, error);
    }
    return false;
  }

  room::CryptoSession crypto;
  std::vector<Bytes> frames;
  bool connected = false;
  bool disconnected = false;

 private:
  ENetHost* host_;
  ENetPeer* peer_;
  size_t read_ = 0;
};

}  // namespace devserver::test
