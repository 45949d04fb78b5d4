// The card family: old-style packages bought and raised at their CardPackageConfig rows'
// prices, new-style cards composed and raised at their NewCardPackageConfig rows' prices, and
// the card pages (decks) edited, worn and named. Page indexes are checked against the account's
// pages, a page holds only owned cards, at most "NormalNewCardPackageCardNum" of them, and no two
// that one's MutuallyExclusiveCard list keeps apart.

#include <algorithm>
#include <set>

#include "net/core/Utf8.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/ResultCodes.h"

namespace gameserver {
namespace {

constexpr size_t kMostPageNameUnits = 9;  // UTF-16 units, as the client counts them

bool IsBasePackage(const ServerConfig& config, const std::string& id) {
  for (const char* list : {"BaseCardPackage", "BaseRandomCardPackage"}) {
    const std::vector<std::string> ids = config.SettingTexts(list);
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
  }
  return false;
}

bool SpendPrice(PlayerLedger& ledger, const std::string& uid, int type, int64_t num) {
  return num >= 0 && num <= INT32_MAX && ledger.Spend(uid, {{type, static_cast<int>(num)}});
}

void LevelUpCardPackage(HandlerContext& c, net::C2S_LevelUpCardPackage& m) {
  PlayerLedger ledger(c.server.store());
  CardRecords records(c.server.store());
  net::S2C_LevelUpCardPackage reply;
  const std::string id = TextOf(m.cardPackage);
  const std::map<std::string, int> owned = records.Packages(c.uid);
  const auto held = owned.find(id);
  const int current = held == owned.end() ? -1 : held->second;
  const int next = current + 1;
  const auto row = SpeaksForSender(c, m.uid) && IsBasePackage(c.server.config(), id)
                       ? c.server.config().cardPackages().TryGet(next == 0 ? id : id + std::to_string(next))
                       : nullptr;
  int level = current;
  if (!row) {
    reply.rtCode = rt::kBadParameters;
  } else if (!SpendPrice(ledger, c.uid, row->MoneyType, row->MoneyNum)) {
    reply.rtCode = rt::kNotEnough;
  } else {
    records.SetPackageLevel(c.uid, id, next);
    level = next;
    reply.rtCode = rt::kOk;
  }
  reply.packageData = std::make_shared<net::CardPackageData>();
  reply.packageData->cardPackage = id;
  reply.packageData->level = level;
  reply.moneyData = MoneyTotals(ledger, c.uid);
  c.Reply(reply);
}

// The cards and level a composition or raise reaches, priced by the level's entry of the row.
void LevelCard(HandlerContext& c, net::C2S_LevelCard& m) {
  PlayerLedger ledger(c.server.store());
  CardRecords records(c.server.store());
  net::S2C_LevelCard reply;
  const std::string id = TextOf(m.newCardPackageConfig);
  reply.newCardPackageConfig = id;
  const std::map<std::string, int> owned = records.Cards(c.uid);
  const auto held = owned.find(id);
  const int current = held == owned.end() ? -1 : held->second;
  const auto row = SpeaksForSender(c, m.uid) ? c.server.config().newCards().TryGet(id) : nullptr;
  const int next = current + 1;
  const auto& prices = row ? row->LevelUpNeedMaterialNum : config::ConfigList<int32_t>{};
  reply.level = current;
  if (!row || next > row->Level || !prices || static_cast<size_t>(next) >= prices->size()) {
    reply.rtCode = rt::kBadParameters;
  } else if (!SpendPrice(ledger, c.uid, row->MaterialConfig, (*prices)[static_cast<size_t>(next)])) {
    reply.rtCode = rt::kNotEnough;
  } else {
    records.SetCardLevel(c.uid, id, next);
    reply.level = next;
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

// The sender's pages (laid out when none yet) and the page at `index`, when the request speaks
// for the sender and the index is one of its pages.
struct PageAt {
  std::vector<CardPage> pages;
  CardPage* page = nullptr;
};
PageAt SendersPage(HandlerContext& c, const net::String& uid, int index) {
  PageAt at;
  if (!SpeaksForSender(c, uid)) return at;
  CardRecords records(c.server.store());
  records.EnsurePages(c.uid);
  at.pages = records.Pages(c.uid);
  if (index >= 0 && index < static_cast<int>(at.pages.size())) at.page = &at.pages[static_cast<size_t>(index)];
  return at;
}

size_t PageSize(const ServerConfig& config) {
  return static_cast<size_t>(std::max(config.BaseValue("NormalNewCardPackageCardNum").value_or(0), 0));
}

// Whether a card of the list names another card of the list in its MutuallyExclusiveCard list.
bool ExcludedPair(const ServerConfig& config, const std::vector<std::string>& cards) {
  for (const std::string& card : cards) {
    const auto row = config.newCards().TryGet(card);
    if (!row || !row->MutuallyExclusiveCard) continue;
    for (const std::string& other : *row->MutuallyExclusiveCard) {
      if (other != card && std::find(cards.begin(), cards.end(), other) != cards.end()) return true;
    }
  }
  return false;
}

void ChangeNewCardPage(HandlerContext& c, net::C2S_ChangeNewCardPage& m) {
  net::S2C_ChangeNewCardPage reply;
  reply.index = m.index;
  PageAt at = SendersPage(c, m.uid, m.index);
  std::vector<std::string> cards;
  bool valid = at.page && m.newCardPackageConfig;
  if (valid) {
    const std::map<std::string, int> owned = CardRecords(c.server.store()).Cards(c.uid);
    for (const net::String& card : *m.newCardPackageConfig) {
      if (!card || !owned.count(*card)) valid = false;
      if (card) cards.push_back(*card);
    }
    if (at.page->wear && cards.empty()) valid = false;
    if (valid && !FitsOnePage(c.server.config(), cards)) valid = false;
  }
  if (!valid) {
    reply.rtCode = rt::kBadParameters;
    reply.newCardPackageConfig = at.page ? std::vector<net::String>(at.page->cards.begin(), at.page->cards.end())
                                         : std::vector<net::String>{};
  } else {
    at.page->cards = cards;
    CardRecords(c.server.store()).SetPage(c.uid, *at.page);
    PlayerLedger(c.server.store()).MarkDeckEdited(c.uid);  // a hunter-rank figure
    reply.rtCode = rt::kOk;
    reply.newCardPackageConfig = std::vector<net::String>(cards.begin(), cards.end());
  }
  c.Reply(reply);
}

void WearCardPage(HandlerContext& c, net::C2S_WearCardPage& m) {
  net::S2C_WearCardPage reply;
  reply.index = m.index;
  PageAt at = SendersPage(c, m.uid, m.index);
  if (!at.page || at.page->cards.empty() || at.page->cards.size() > PageSize(c.server.config())) {
    reply.rtCode = rt::kBadParameters;
  } else {
    CardRecords records(c.server.store());
    for (CardPage& p : at.pages) {
      p.wear = p.position == m.index;
      records.SetPage(c.uid, p);
    }
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

// A page name: not empty, under ten UTF-16 units (a character outside the BMP is two), no control
// characters, no word of the filter list. The client's own pattern is its translation's to set.
bool PlausiblePageName(const std::string& name, const std::vector<std::string>& filterWords) {
  if (name.empty() || !net::utf8::IsValid(reinterpret_cast<const uint8_t*>(name.data()), name.size())) return false;
  size_t units = 0;
  for (unsigned char ch : name) {
    if (ch < 0x20 || ch == 0x7f) return false;
    if ((ch & 0xC0) != 0x80) units += ch >= 0xF0 ? 2 : 1;
  }
  return units <= kMostPageNameUnits && !ContainsFilteredWord(name, filterWords);
}

void ChangeCardPageName(HandlerContext& c, net::C2S_ChangeCardPageName& m) {
  net::S2C_ChangeCardPageName reply;
  reply.index = m.index;
  reply.name = m.name ? m.name : std::string();
  PageAt at = SendersPage(c, m.uid, m.index);
  if (!at.page || !PlausiblePageName(TextOf(m.name), c.server.settings().nameFilterWords)) {
    reply.rtCode = rt::kBadParameters;
  } else {
    at.page->name = TextOf(m.name);
    CardRecords(c.server.store()).SetPage(c.uid, *at.page);
    reply.rtCode = rt::kOk;
  }
  c.Reply(reply);
}

}  // namespace

bool FitsOnePage(const ServerConfig& config, const std::vector<std::string>& cards) {
  const std::set<std::string> distinct(cards.begin(), cards.end());
  return cards.size() <= PageSize(config) && distinct.size() == cards.size() && !ExcludedPair(config, cards);
}

void RegisterCardHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_LevelUpCardPackage>(LevelUpCardPackage);
  r.Register<net::C2S_LevelCard>(LevelCard);
  r.Register<net::C2S_ChangeNewCardPage>(ChangeNewCardPage);
  r.Register<net::C2S_WearCardPage>(WearCardPage);
  r.Register<net::C2S_ChangeCardPageName>(ChangeCardPageName);
}

}  // namespace gameserver
