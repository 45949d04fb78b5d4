#pragma once
// The role and order record handed to the channel SDK managers by SetData.

#include <optional>
#include <string>

namespace sdk {

struct ConstantUtil {
    static constexpr int ENTER_GAME = 1;
    static constexpr int CREATE_ROLE = 2;
    static constexpr int LEVEL_UP = 3;
    static constexpr int EXIT = 4;
};

struct SetDataParam {
    std::string roleLevel;
    std::string roleId;
    std::string roleName;
    std::string roleVIPLevel;
    std::string roleBalance;
    int submitType = ConstantUtil::ENTER_GAME;
    std::string serverName;
    std::string serverId;
    std::string society;
    std::string rexInfo;
    std::string asyncCallbackUrl;
    std::string productId;
    std::string productAmount;
    std::string cpOrderNo;
    std::string totalCharge;  // hundredths of the currency unit, a whole number as text

    // The generic Android manager's form: one object, keys in this order.
    std::string ToJsonString() const;
};

// "1" for an empty text: the channels refuse empty role and order fields.
std::string GetPlayerInfo(const std::string& s);

// The price in hundredths of the currency unit as the channel's amount in whole units with two
// decimals ("648" -> "6.48", "99" -> "0.99", "600" -> "6.00"); nothing when `totalCharge` is
// not a non-negative whole number.
std::optional<std::string> ChannelAmount(const std::string& totalCharge);

}  // namespace sdk
