/*
 * Turns config table rows into the plain structs that the talk steps read. Shop, Pay and CardShop
 * share Cached, which converts a row on its first request and then serves it from a map, while
 * NpcTalkConfig reads the table on each call and returns a copy.
 */
#include "battle/talk/TalkTableRows.h"

#include "config/tables/CardShopConfig.h"
#include "config/tables/NPCTalkConfig.h"
#include "config/tables/PayConfig.h"
#include "config/tables/ShopConfig.h"
#include "platform/log/Logger.h"

namespace battle::talk {

namespace {

template <class T>
std::vector<T> ListOf(const config::ConfigList<T>& list) {
    // A column without a list becomes an empty vector, so the steps need only test sizes.
    return list ? *list : std::vector<T>{};
}

// The row of id, converted once; null when the table lacks it.
template <class Table, class Out, class Convert>
const Out* Cached(std::map<std::string, Out>& cache, const std::string& id, Convert convert) {
    // A std::map never moves its elements, so a returned pointer survives later insertions and
    // ends only with Clear.
    if (auto it = cache.find(id); it != cache.end()) return &it->second;
    const auto& table = Table::Instance();
    const auto row = table ? table->TryGet(id) : nullptr;
    // A miss is not cached: each new request logs again, and the row is found once the table has
    // it.
    if (!row) {
        engine::Logger::Error(std::string(Table::Name) + " " + id + " 找不到");
        return nullptr;
    }
    return &cache.emplace(id, convert(*row)).first->second;
}

}  // namespace

const ShopRow* TalkTableRows::Shop(const std::string& id) {
    return Cached<config::ShopConfig>(shops_, id, [](const config::ShopConfigRow& r) {
        return ShopRow{ListOf(r.Type), ListOf(r.ItemId), ListOf(r.Price)};
    });
}

const PayRow* TalkTableRows::Pay(const std::string& id) {
    return Cached<config::PayConfig>(pays_, id, [](const config::PayConfigRow& r) {
        return PayRow{r.ID,
                      ListOf(r.NeedType),
                      ListOf(r.NeedNum),
                      ListOf(r.NeedItem),
                      ListOf(r.Talk_I2Localize),
                      ListOf(r.PaySound),
                      ListOf(r.Type)};
    });
}

const CardShopRow* TalkTableRows::CardShop(const std::string& id) {
    return Cached<config::CardShopConfig>(cardShops_, id, [](const config::CardShopConfigRow& r) {
        return CardShopRow{ListOf(r.NeedType), ListOf(r.NeedNum), r.ClearCardNum};
    });
}

NpcTalkRow TalkTableRows::NpcTalkConfig(const std::string& key) {
    const auto& table = config::NPCTalkConfig::Instance();
    // An unloaded table throws here, because there is no table object to ask for its own error.
    if (!table) throw std::out_of_range("NPCTalkConfig " + key + " 找不到");
    const auto& row = table->Get(key);
    // The dialogue boxes translate the name: its term is the table's own.
    return NpcTalkRow{row->ID, config::NPCTalkConfig::GetI2LocalizeTerm(row->Name_I2Localize), row->HeadSprite};
}

void TalkTableRows::Clear() {
    // Row pointers handed out earlier dangle after this, so no running step may still hold one, as
    // PayTalk does in row.
    shops_.clear();
    pays_.clear();
    cardShops_.clear();
}

}  // namespace battle::talk
