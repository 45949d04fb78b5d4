#pragma once
// The talk steps' rows read from the config tables. A row is converted on first use and kept,
// so the pointers the steps hold stay valid; Clear drops them when the tables are reloaded.

#include <map>
#include <string>

#include "battle/talk/Talk.h"

namespace battle::talk {

class TalkTableRows {
public:
    // Null (with an error log) for an id the table lacks or an unloaded table.
    [[nodiscard]] const ShopRow* Shop(const std::string& id);
    [[nodiscard]] const PayRow* Pay(const std::string& id);
    [[nodiscard]] const CardShopRow* CardShop(const std::string& id);
    // A missing key throws the table's missing-key error.
    [[nodiscard]] static NpcTalkRow NpcTalkConfig(const std::string& key);
    void Clear();

private:
    std::map<std::string, ShopRow> shops_;
    std::map<std::string, PayRow> pays_;
    std::map<std::string, CardShopRow> cardShops_;
};

}  // namespace battle::talk
