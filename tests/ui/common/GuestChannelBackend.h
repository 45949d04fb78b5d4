#pragma once
// The channel's log-in, payment and advert answered by the devserver's channel service in the
// test's own process: a guest log-in per device.

#include <optional>
#include <string>

#include "platform/sdkbridge/ChannelStandIn.h"
#include "server/devserver/channel/ChannelService.h"

namespace ui::test {

class GuestChannelBackend final : public sdkbridge::IChannelBackend {
public:
    explicit GuestChannelBackend(devserver::ChannelService& s) : service_(s) {}
    std::optional<sdkbridge::ChannelSession> Login(const sdkbridge::ChannelLoginChoice& choice) override {
        const auto s = service_.LoginGuest(choice.device);
        if (!s) return std::nullopt;
        return sdkbridge::ChannelSession{s->token, s->openId};
    }
    int Pay(const std::string& token, const std::string& order, const std::string& amount, const std::string&) override {
        return service_.Pay(token, order, amount) ? 1 : -1;
    }
    bool WatchAdvert(const std::string& token) override { return service_.WatchAdvert(token); }

private:
    devserver::ChannelService& service_;
};

}  // namespace ui::test
