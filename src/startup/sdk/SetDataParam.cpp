#include "startup/sdk/SetDataParam.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>

namespace sdk {

std::string SetDataParam::ToJsonString() const {
    nlohmann::ordered_json j;
    j["RoleLevel"] = roleLevel;
    j["RoleId"] = roleId;
    j["RoleName"] = roleName;
    j["RoleVIPLevel"] = roleVIPLevel;
    j["RoleBalance"] = roleBalance;
    j["SubmitType"] = submitType;
    j["ServerName"] = serverName;
    j["ServerId"] = serverId;
    j["Society"] = society;
    j["rExInfo"] = rexInfo;
    j["productId"] = productId;
    j["productAmount"] = productAmount;
    j["cpOrderNo"] = cpOrderNo;
    j["totalCharge"] = totalCharge;
    j["asyncCallbackUrl"] = asyncCallbackUrl;
    return j.dump();
}

std::string GetPlayerInfo(const std::string& s) { return s.empty() ? std::string("1") : s; }

std::optional<std::string> ChannelAmount(const std::string& totalCharge) {
    std::uint64_t fen = 0;
    const char* end = totalCharge.data() + totalCharge.size();
    const auto [p, ec] = std::from_chars(totalCharge.data(), end, fen);
    if (totalCharge.empty() || ec != std::errc() || p != end) return std::nullopt;
    const std::uint64_t cents = fen % 100;
    return std::to_string(fen / 100) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

}  // namespace sdk
