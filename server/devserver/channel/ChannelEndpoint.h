#pragma once
// The stand-in channel's HTTP endpoint, used by the client's stand-in channel SDK:
//   POST /channel/login  {"guest": device} or {"account": a, "password": p}
//                        -> {"code": 1, "token": t, "openId": o} or {"code": -1}
//   POST /channel/pay    {"token": t, "orderId": n, "amount": "6.48", "payStatusCallBack": url}
//                        -> {"code": 1} when the game accepted the payment, else {"code": -1}
//   POST /channel/advert {"token": t}: a rewarded advert watched to its end
//                        -> {"code": 1} when the game took it, else {"code": -1}
// The signed notices go to the game's payment web API of this process; the callback address in
// the request is not followed (the devserver is that web API itself). Serves on a thread of its
// own.

#include <cstdint>
#include <memory>
#include <string>

#include "server/devserver/channel/ChannelService.h"

namespace devserver {

class GuardedHttpServer;

class ChannelEndpoint {
public:
    static constexpr size_t kMaxBodyBytes = 16384;

    explicit ChannelEndpoint(ChannelService& service);
    ~ChannelEndpoint();
    ChannelEndpoint(const ChannelEndpoint&) = delete;
    ChannelEndpoint& operator=(const ChannelEndpoint&) = delete;

    // Port 0 picks a free one; false when it cannot bind.
    bool Start(const std::string& address, uint16_t port);
    void Stop();
    uint16_t port() const { return port_; }

private:
    ChannelService& service_;
    std::unique_ptr<GuardedHttpServer> server_;
    uint16_t port_ = 0;
};

}  // namespace devserver
