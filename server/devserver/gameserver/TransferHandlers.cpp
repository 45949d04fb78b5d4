// The transfer of a test-server account (215 -> 216): this server is the test server, so the
// transfer deletes the sender's own account with everything kept for it. A request naming any
// other account is refused and deletes nothing.
//
// The card exchanges of an account transferred here (220 with type 1 or 2): its exchanges left
// per tier are the server's (GrantTransferCards), the cards on offer are the server's own card
// rows of the tier (orange: rarity 3, purple: any other), in file order. An exchange names a
// card: the server finds it on its list of that tier, spends one of that tier's exchanges and
// grants kExchangeMaterial of the card's material. Transfer boxes and skins are not offered.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// The columns that name an account in the server's tables.
constexpr const char* kAccountColumns[] = {"uid", "friend_uid", "proposer", "target"};

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

constexpr int16_t kNotOpen = 4060;
constexpr int kOrange = 1, kPurple = 2;
constexpr int kOrangeRarity = 3;
constexpr int kExchangeMaterial = 210;

struct TransferCards {
  int orangeLeft = 0;
  int purpleLeft = 0;
};

std::optional<TransferCards> LoadTransferCards(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT orange_left, purple_left FROM transfer_rewards WHERE uid = ?1;");
  q.Bind(1, uid);
  if (!q.Row()) return std::nullopt;
  return TransferCards{static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1))};
}

std::vector<std::string> TierCards(const ServerConfig& config, int tier) {
  std::vector<std::string> out;
  for (const auto& row : config.newCards().rowList()) {
    if ((row->Rarity == kOrangeRarity) == (tier == kOrange)) out.push_back(row->ID);
  }
  return out;
}

std::vector<int32_t> ExchangedOf(AccountStore& store, const std::string& uid, const std::vector<std::string>& cards) {
  std::vector<int32_t> out;
  for (const auto& card : cards) {
    SqlQuery q(store.Handle(), "SELECT num FROM transfer_card_exchanges WHERE uid = ?1 AND card = ?2;");
    q.Bind(1, uid).Bind(2, card);
    out.push_back(q.Row() ? static_cast<int32_t>(q.Int(0)) : 0);
  }
  return out;
}

void TransferRewardExchange(HandlerContext& c, net::C2S_TransferRewardExchange& m) {
  net::S2C_TransferRewardExchange reply;
  reply.dgMessage = std::string();
  reply.typeArray = std::vector<int32_t>{};
  reply.configArray = std::vector<net::String>{};
  reply.numArray = std::vector<int32_t>{};
  reply.type = m.type;
  reply.rewardOrangeCardNums = std::vector<int32_t>{};
  reply.rewardPurpleCardNums = std::vector<int32_t>{};
  reply.rewardSkinNums = std::vector<int32_t>{};
  reply.index = m.index;
  AccountStore& store = c.server.store();
  const std::optional<TransferCards> cards = SpeaksForSender(c, m.uid) ? LoadTransferCards(store, c.uid) : std::nullopt;
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    if (const auto now = LoadTransferCards(store, c.uid)) {
      reply.orangeCardNum = now->orangeLeft;
      reply.purpleCardNum = now->purpleLeft;
      reply.rewardOrangeCardNums = ExchangedOf(store, c.uid, TierCards(c.server.config(), kOrange));
      reply.rewardPurpleCardNums = ExchangedOf(store, c.uid, TierCards(c.server.config(), kPurple));
    }
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  if (!cards || (m.type != kOrange && m.type != kPurple)) return answer(kNotOpen);
  const std::vector<std::string> list = TierCards(c.server.config(), m.type);
  const std::string name = TextOf(m.name);
  const auto at = std::find(list.begin(), list.end(), name);
  const auto row = c.server.config().newCards().TryGet(name);
  if (m.num != 1 || at == list.end() || !row || row->MaterialConfig <= 0) return answer(rt::kBadParameters);
  // The server's own position of the card, whatever index the client sent.
  reply.index = static_cast<int32_t>(at - list.begin());
  const int left = m.type == kOrange ? cards->orangeLeft : cards->purpleLeft;
  if (left < 1) return answer(rt::kNotEnough);
  const std::vector<Reward> rewards = {{row->MaterialConfig, "", kExchangeMaterial}};
  store.InTransaction([&] {
    const char* spend = m.type == kOrange ? "UPDATE transfer_rewards SET orange_left = orange_left - 1 WHERE uid = ?1;"
                                          : "UPDATE transfer_rewards SET purple_left = purple_left - 1 WHERE uid = ?1;";
    SqlQuery(store.Handle(), spend).Bind(1, c.uid).Row();
    SqlQuery(store.Handle(),
             "INSERT INTO transfer_card_exchanges (uid, card, num) VALUES (?1, ?2, 1)"
             " ON CONFLICT (uid, card) DO UPDATE SET num = num + 1;")
        .Bind(1, c.uid)
        .Bind(2, name)
        .Row();
    if (!GrantRewards(store, c.uid, rewards)) throw StoreError("a transfer card exchange cannot be granted");
  });
  RewardLists lists = ToLists(rewards);
  reply.typeArray = std::move(lists.types);
  reply.configArray = std::move(lists.configs);
  reply.numArray = std::move(lists.nums);
  answer(rt::kOk);
}

void Transfer(HandlerContext& c, net::C2S_Transfer& m) {
  net::S2C_Transfer reply;
  reply.dgMessage = std::string();
  if (!SpeaksForSender(c, m.uid) || !c.server.store().Find(c.uid)) {
    reply.rtCode = rt::kBadParameters;
    c.Reply(reply);
    return;
  }
  DeleteAccount(c.server.store(), c.uid);
  reply.rtCode = rt::kOk;
  c.Reply(reply);
}

}  // namespace

void DeleteAccount(AccountStore& store, const std::string& uid) {
  store.InTransaction([&] {
    std::vector<std::string> tables;
    {
      SqlQuery q(store.Handle(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';");
      while (q.Row()) tables.push_back(q.Text(0));
    }
    // A mail's items go with the mail.
    SqlQuery(store.Handle(), "DELETE FROM mail_items WHERE mail_id IN (SELECT mail_id FROM mails WHERE uid = ?1);")
        .Bind(1, uid)
        .Row();
    for (const std::string& table : tables) {
      std::vector<std::string> columns;
      {
        SqlQuery q(store.Handle(), "SELECT name FROM pragma_table_info(?1);");
        q.Bind(1, table);
        while (q.Row()) columns.push_back(q.Text(0));
      }
      for (const char* column : kAccountColumns) {
        bool has = false;
        for (const auto& name : columns) has = has || name == column;
        if (!has) continue;
        SqlQuery(store.Handle(), "DELETE FROM " + Quoted(table) + " WHERE " + column + " = ?1;").Bind(1, uid).Row();
      }
    }
  });
}

void GrantTransferCards(AccountStore& store, const std::string& uid, int orange, int purple) {
  SqlQuery(store.Handle(),
           "INSERT INTO transfer_rewards (uid, orange_left, purple_left) VALUES (?1, ?2, ?3)"
           " ON CONFLICT (uid) DO UPDATE SET orange_left = ?2, purple_left = ?3;")
      .Bind(1, uid)
      .Bind(2, std::max(orange, 0))
      .Bind(3, std::max(purple, 0))
      .Row();
}

void FillTransferCards(GameServer& server, const std::string& uid, net::S2C_TransferRewardView& view) {
  const std::optional<TransferCards> cards = LoadTransferCards(server.store(), uid);
  if (!cards) return;
  view.transferPlayer = 2;
  view.orangeCardNum = cards->orangeLeft;
  view.purpleCardNum = cards->purpleLeft;
  std::vector<net::String> orange, purple;
  const auto orangeIds = TierCards(server.config(), kOrange), purpleIds = TierCards(server.config(), kPurple);
  for (const auto& id : orangeIds) orange.emplace_back(id);
  for (const auto& id : purpleIds) purple.emplace_back(id);
  view.rewardOrangeCards = std::move(orange);
  view.rewardPurpleCards = std::move(purple);
  view.rewardOrangeCardNums = ExchangedOf(server.store(), uid, orangeIds);
  view.rewardPurpleCardNums = ExchangedOf(server.store(), uid, purpleIds);
}

void RegisterTransferHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_Transfer>(Transfer);
  r.Register<net::C2S_TransferRewardExchange>(TransferRewardExchange);
}

}  // namespace gameserver
