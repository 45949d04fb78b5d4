// The transfer of a test-server account (215 -> 216): this server is the test server, so the
// transfer deletes the sender's own account with everything kept for it. A request naming any
// other account is refused and deletes nothing.
//
// The card exchanges of an account transferred here (220 with type 1 or 2): its exchanges left
// per tier are the server's (GrantTransferCards), the cards on offer are the server's own card
// rows of the tier (orange: rarity 3, purple: any other), in file order. An exchange names a
// card: the server finds it on its list of that tier, spends one of that tier's exchanges and
// grants kExchangeMaterial of the card's material.
//
// The transfer event of such an account (GrantTransferEvent) runs kEventDays from its first day:
// its boxes (222) open from the days the view shows, each once, with the rewards of the
// server's settings; its skins (220 with type 3) are the settings' list, each taken once for one
// skin point. Without an event the boxes and skins are refused.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// The columns that name an account in the server's tables.
constexpr const char* kAccountColumns[] = {"uid", "friend_uid", "proposer", "target"};

// SQL parameters can stand for values but not for table names, so a name has to be quoted into the
// statement. An inner double quote is doubled, which keeps it part of the name.
std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

// Answers a request when there is no running event, when a box's day has not come, or when the
// account has no card exchanges.
constexpr int16_t kNotOpen = 4060;
// These are the request's type values and also the tier argument of TierCards.
constexpr int kOrange = 1, kPurple = 2;
constexpr int kOrangeRarity = 3;
constexpr int kExchangeMaterial = 210;
constexpr int kSkinExchange = 3;
// The reward type under which a skin is granted, with the skin's name as the reward's config.
constexpr int kSkinReward = 9;
constexpr int64_t kEventDays = 30;
// With these entries the boxes open on days 7, 14 and 30. The last of them can therefore be opened
// only on the event's final day.
constexpr int kBoxDays[3] = {6, 13, 29};  // a box opens once the event's day is above its entry

struct TransferCards {
  int orangeLeft = 0;
  int purpleLeft = 0;
};

// No value means that the account has no transfer row at all. A row with zero exchanges left is a
// different case: its cards are still listed, but an exchange is refused as not enough.
std::optional<TransferCards> LoadTransferCards(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT orange_left, purple_left FROM transfer_rewards WHERE uid = ?1;");
  q.Bind(1, uid);
  if (!q.Row()) return std::nullopt;
  return TransferCards{static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1))};
}

// The order of this list is what the reply's index and the count lists refer to, so they must all
// be built from it.
std::vector<std::string> TierCards(const ServerConfig& config, int tier) {
  std::vector<std::string> out;
  for (const auto& row : config.newCards().rowList()) {
    // Compares two yes-or-no answers. A card of rarity 3 matches only the orange tier; one of
    // rarity 2 gives false on the left and so matches only when the tier is not orange.
    if ((row->Rarity == kOrangeRarity) == (tier == kOrange)) out.push_back(row->ID);
  }
  return out;
}

// Returns one count per card, in the order of the given list. A card never exchanged has no row
// and counts as 0, which keeps the positions aligned.
std::vector<int32_t> ExchangedOf(AccountStore& store, const std::string& uid, const std::vector<std::string>& cards) {
  std::vector<int32_t> out;
  for (const auto& card : cards) {
    SqlQuery q(store.Handle(), "SELECT num FROM transfer_card_exchanges WHERE uid = ?1 AND card = ?2;");
    q.Bind(1, uid).Bind(2, card);
    out.push_back(q.Row() ? static_cast<int32_t>(q.Int(0)) : 0);
  }
  return out;
}

// The start day is counted as PlayerClockSeconds() / 86400. The opened boxes are a bit mask with
// bit i for box i, so a value of 5 means that boxes 0 and 2 have been opened.
struct TransferEvent {
  int64_t startDay = 0;
  int boxesOpened = 0;
  int skinPoints = 0;
};

// The event of an account with one (a first day set), else none.
std::optional<TransferEvent> LoadTransferEvent(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT start_day, boxes_opened, skin_points FROM transfer_rewards WHERE uid = ?1;");
  q.Bind(1, uid);
  // GrantTransferCards can create a row without a start day, so the row alone does not prove an
  // event.
  if (!q.Row() || q.Int(0) <= 0) return std::nullopt;
  return TransferEvent{q.Int(0), static_cast<int>(q.Int(1)), static_cast<int>(q.Int(2))};
}

// The event's day, from 1 on its first day.
int64_t EventDay(const TransferEvent& e) { return PlayerClockSeconds() / 86400 - e.startDay + 1; }

// The end is the first second after the event's last day. An event starting on day 100 runs
// through day 129, its 30th, and has 0 seconds left from the start of day 130.
int64_t EventSecondsLeft(const TransferEvent& e) {
  return std::max<int64_t>(0, (e.startDay + kEventDays) * 86400 - PlayerClockSeconds());
}

// Both conditions are needed: an event that starts tomorrow has plenty of seconds left, but its
// day is 0.
bool EventRunning(const TransferEvent& e) { return EventDay(e) >= 1 && EventSecondsLeft(e) > 0; }

// Spreads the bit mask into one flag per configured box: with three boxes, a mask of 5 gives 1, 0,
// 1.
std::vector<int32_t> BoxFlags(const GameServerSettings& settings, const TransferEvent& e) {
  std::vector<int32_t> flags;
  for (std::size_t i = 0; i < settings.transferBoxes.size(); ++i) flags.push_back((e.boxesOpened >> i) & 1);
  return flags;
}

// Returns a 1 or 0 for each name, in the order of the given list.
std::vector<int32_t> SkinsTaken(AccountStore& store, const std::string& uid, const std::vector<std::string>& skins) {
  std::vector<int32_t> out;
  for (const auto& skin : skins) {
    SqlQuery q(store.Handle(), "SELECT 1 FROM transfer_skins WHERE uid = ?1 AND skin = ?2;");
    q.Bind(1, uid).Bind(2, skin);
    out.push_back(q.Row() ? 1 : 0);
  }
  return out;
}

// Handles the skin type for TransferRewardExchange, which has already checked the sender. It
// shares that handler's reply, and the answer function passed in adds the card fields and sends
// it.
void ExchangeSkin(HandlerContext& c, net::C2S_TransferRewardExchange& m, net::S2C_TransferRewardExchange& reply,
                  const std::function<void(int16_t)>& answer) {
  AccountStore& store = c.server.store();
  const std::vector<std::string>& skins = c.server.settings().transferSkins;
  const auto finish = [&](int16_t code) {
    // Loads the event again instead of using the copy below, so that a success shows the points
    // left after the spending.
    if (const auto now = LoadTransferEvent(store, c.uid)) reply.skinNum = now->skinPoints;
    reply.rewardSkinNums = SkinsTaken(store, c.uid, skins);
    answer(code);
  };
  const std::optional<TransferEvent> event = LoadTransferEvent(store, c.uid);
  // An empty skin list counts as not open, even while the event runs.
  if (!event || !EventRunning(*event) || skins.empty()) return finish(kNotOpen);
  const std::string name = TextOf(m.name);
  const auto at = std::find(skins.begin(), skins.end(), name);
  // A request exchanges exactly one skin. The name must be on the settings' list and must also
  // name a hero's skin.
  if (m.num != 1 || at == skins.end() || !NamesHeroSkin(name)) return finish(rt::kBadParameters);
  // The position found on the server's list replaces the index that the client sent.
  reply.index = static_cast<int32_t>(at - skins.begin());
  // SkinsTaken returns one entry for each name asked for, so the first element exists.
  if (SkinsTaken(store, c.uid, {name})[0] != 0) return finish(rt::kAlreadyClaimed);
  if (event->skinPoints < 1) return finish(rt::kNotEnough);
  const std::vector<Reward> rewards = {{kSkinReward, name, 1}};
  // The spent point, the record of the skin and the grant belong together. A refused grant throws
  // out of the transaction, so the success answer below is not reached.
  store.InTransaction([&] {
    SqlQuery(store.Handle(), "UPDATE transfer_rewards SET skin_points = skin_points - 1 WHERE uid = ?1;").Bind(1, c.uid).Row();
    SqlQuery(store.Handle(), "INSERT INTO transfer_skins (uid, skin) VALUES (?1, ?2);").Bind(1, c.uid).Bind(2, name).Row();
    if (!GrantRewards(store, c.uid, rewards)) throw StoreError("a transfer skin cannot be granted");
  });
  // Splits the rewards into the parallel type, config and number lists that the reply carries.
  RewardLists lists = ToLists(rewards);
  reply.typeArray = std::move(lists.types);
  reply.configArray = std::move(lists.configs);
  reply.numArray = std::move(lists.nums);
  finish(rt::kOk);
}

void TransferRewardOpenBox(HandlerContext& c, net::C2S_TransferRewardOpenBox& m) {
  net::S2C_TransferRewardOpenBox reply;
  reply.dgMessage = std::string();
  // The lists start out empty but present, so a refusal carries them too.
  reply.typeArray = std::vector<int32_t>{};
  reply.configArray = std::vector<net::String>{};
  reply.numArray = std::vector<int32_t>{};
  reply.rewardNums = std::vector<int32_t>{};
  reply.boxindex = m.boxindex;
  AccountStore& store = c.server.store();
  const GameServerSettings& settings = c.server.settings();
  // Counts and flags are loaded anew for each answer. After a success the reply therefore shows
  // the box just opened as taken.
  const auto answer = [&](int16_t code) {
    reply.rtCode = code;
    if (const auto cards = LoadTransferCards(store, c.uid)) {
      reply.orangeCardNum = cards->orangeLeft;
      reply.purpleCardNum = cards->purpleLeft;
    }
    if (const auto now = LoadTransferEvent(store, c.uid)) {
      reply.skinNum = now->skinPoints;
      reply.rewardNums = BoxFlags(settings, *now);
    }
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  const std::optional<TransferEvent> event = LoadTransferEvent(store, c.uid);
  if (!event || !EventRunning(*event)) return answer(kNotOpen);
  // The index is checked before it serves as a shift count and a position. A box configured
  // without rewards is refused here, before its bit could be set.
  if (m.boxindex < 0 || static_cast<std::size_t>(m.boxindex) >= settings.transferBoxes.size() ||
      settings.transferBoxes[static_cast<std::size_t>(m.boxindex)].empty()) {
    return answer(rt::kBadParameters);
  }
  // Tests this box's own bit. With a mask of 5, box 1 is still closed, while box 2 has been opened
  // and is refused.
  if ((event->boxesOpened >> m.boxindex) & 1) return answer(rt::kAlreadyClaimed);
  if (EventDay(*event) <= kBoxDays[m.boxindex]) return answer(kNotOpen);
  // Declared outside the transaction because the reply lists are built from it afterwards.
  std::vector<Reward> goods;
  store.InTransaction([&] {
    // Sets one bit and keeps the others: opening box 2 with a mask of 1 stores 5.
    SqlQuery(store.Handle(), "UPDATE transfer_rewards SET boxes_opened = boxes_opened | ?2 WHERE uid = ?1;")
        .Bind(1, c.uid)
        .Bind(2, int64_t{1} << m.boxindex)
        .Row();
    // A reward box in it arrives as what it holds.
    std::optional<std::vector<Reward>> opened = GrantOpened(
        store, c.server.config(), c.uid, settings.transferBoxes[static_cast<std::size_t>(m.boxindex)]);
    // Throwing, instead of returning, abandons the transaction in which the box was marked as
    // opened.
    if (!opened) throw StoreError("a transfer box cannot be granted");
    goods = std::move(*opened);
  });
  RewardLists lists = ToLists(goods);
  reply.typeArray = std::move(lists.types);
  reply.configArray = std::move(lists.configs);
  reply.numArray = std::move(lists.nums);
  answer(rt::kOk);
}

void TransferRewardExchange(HandlerContext& c, net::C2S_TransferRewardExchange& m) {
  net::S2C_TransferRewardExchange reply;
  reply.dgMessage = std::string();
  reply.typeArray = std::vector<int32_t>{};
  reply.configArray = std::vector<net::String>{};
  reply.numArray = std::vector<int32_t>{};
  // The type is echoed in every answer, refusals included.
  reply.type = m.type;
  reply.rewardOrangeCardNums = std::vector<int32_t>{};
  reply.rewardPurpleCardNums = std::vector<int32_t>{};
  reply.rewardSkinNums = std::vector<int32_t>{};
  reply.index = m.index;
  AccountStore& store = c.server.store();
  // This copy serves the checks below. The answer loads the counts again, so it shows them after
  // the spending.
  const std::optional<TransferCards> cards = SpeaksForSender(c, m.uid) ? LoadTransferCards(store, c.uid) : std::nullopt;
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    if (const auto now = LoadTransferCards(store, c.uid)) {
      reply.orangeCardNum = now->orangeLeft;
      reply.purpleCardNum = now->purpleLeft;
      // The counts follow the same card order as the lists that FillTransferCards sends, which
      // lets the client match them by position.
      reply.rewardOrangeCardNums = ExchangedOf(store, c.uid, TierCards(c.server.config(), kOrange));
      reply.rewardPurpleCardNums = ExchangedOf(store, c.uid, TierCards(c.server.config(), kPurple));
    }
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  // Branches off before the card checks, because skins depend on the event and their own points,
  // not on the exchanges left.
  if (m.type == kSkinExchange) return ExchangeSkin(c, m, reply, answer);
  // The type has to be narrowed to the two tiers before TierCards is called, since that function
  // treats any tier other than orange as purple.
  if (!cards || (m.type != kOrange && m.type != kPurple)) return answer(kNotOpen);
  const std::vector<std::string> list = TierCards(c.server.config(), m.type);
  const std::string name = TextOf(m.name);
  const auto at = std::find(list.begin(), list.end(), name);
  const auto row = c.server.config().newCards().TryGet(name);
  // The card must be on the list of the requested tier, so an orange card cannot be paid for with
  // a purple exchange. A card without a material has nothing to grant and is refused.
  if (m.num != 1 || at == list.end() || !row || row->MaterialConfig <= 0) return answer(rt::kBadParameters);
  // The server's own position of the card, whatever index the client sent.
  reply.index = static_cast<int32_t>(at - list.begin());
  // Each tier has its own count; exchanges left in one do not help in the other.
  const int left = m.type == kOrange ? cards->orangeLeft : cards->purpleLeft;
  if (left < 1) return answer(rt::kNotEnough);
  const std::vector<Reward> rewards = {{row->MaterialConfig, "", kExchangeMaterial}};
  // Spending the exchange, counting it and granting the material belong together. A refused grant
  // throws, which abandons the first two steps as well.
  store.InTransaction([&] {
    const char* spend = m.type == kOrange ? "UPDATE transfer_rewards SET orange_left = orange_left - 1 WHERE uid = ?1;"
                                          : "UPDATE transfer_rewards SET purple_left = purple_left - 1 WHERE uid = ?1;";
    SqlQuery(store.Handle(), spend).Bind(1, c.uid).Row();
    // The first exchange of a card creates its row with 1, and each later one adds 1.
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
  // The account must still exist, so a second request after the deletion is refused instead of
  // reported as done.
  if (!SpeaksForSender(c, m.uid) || !c.server.store().Find(c.uid)) {
    reply.rtCode = rt::kBadParameters;
    c.Reply(reply);
    return;
  }
  // Runs before the success code is set. If the deletion throws, no success is sent.
  DeleteAccount(c.server.store(), c.uid);
  reply.rtCode = rt::kOk;
  c.Reply(reply);
}

}  // namespace

// Finds the account's rows through the schema, not through a fixed list of tables. A new table is
// covered as soon as it uses one of the names in kAccountColumns; one that refers to the account
// in another way needs its own statement, as mail_items has.
void DeleteAccount(AccountStore& store, const std::string& uid) {
  // A single transaction spans all the tables, so an account is not left half deleted.
  store.InTransaction([&] {
    std::vector<std::string> tables;
    {
      // The names are collected first and the query ends with its block, before any row is
      // deleted. Tables with the sqlite_ prefix are SQLite's own and are left out.
      SqlQuery q(store.Handle(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';");
      while (q.Row()) tables.push_back(q.Text(0));
    }
    // A mail's items go with the mail.
    SqlQuery(store.Handle(), "DELETE FROM mail_items WHERE mail_id IN (SELECT mail_id FROM mails WHERE uid = ?1);")
        .Bind(1, uid)
        .Row();
    // If the mails table has a uid column, this loop empties it as well. The mail items had to go
    // before it, because they are found through the mails.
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
        // Runs once for each matching column. A table with both uid and friend_uid loses the
        // account's own rows and also the rows in which others name it.
        SqlQuery(store.Handle(), "DELETE FROM " + Quoted(table) + " WHERE " + column + " = ?1;").Bind(1, uid).Row();
      }
    }
  });
}

// Sets the exchanges left instead of adding to them, so repeating a call does not pile them up. An
// existing row keeps its event columns, and negative counts are stored as 0.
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
  // An account without a transfer row leaves the view just as the caller prepared it.
  if (!cards) return;
  view.transferPlayer = 2;
  view.orangeCardNum = cards->orangeLeft;
  view.purpleCardNum = cards->purpleLeft;
  std::vector<net::String> orange, purple;
  // The ids are taken once and used for both the cards and their counts, which keeps the two lists
  // aligned.
  const auto orangeIds = TierCards(server.config(), kOrange), purpleIds = TierCards(server.config(), kPurple);
  for (const auto& id : orangeIds) orange.emplace_back(id);
  for (const auto& id : purpleIds) purple.emplace_back(id);
  view.rewardOrangeCards = std::move(orange);
  view.rewardPurpleCards = std::move(purple);
  view.rewardOrangeCardNums = ExchangedOf(server.store(), uid, orangeIds);
  view.rewardPurpleCardNums = ExchangedOf(server.store(), uid, purpleIds);
  const std::optional<TransferEvent> event = LoadTransferEvent(server.store(), uid);
  // Exchanges can exist without an event. The card fields are then filled and the event fields
  // stay as they were.
  if (!event) return;
  const GameServerSettings& settings = server.settings();
  // The view also covers an event that is not running: before its start the day shows as 0, and
  // after its end it stays at 30.
  view.day = static_cast<int32_t>(std::clamp<int64_t>(EventDay(*event), 0, kEventDays));
  view.residueTime = EventSecondsLeft(*event);
  view.skinNum = event->skinPoints;
  view.rewardNums = BoxFlags(settings, *event);
  std::vector<std::shared_ptr<net::TransferRewardData>> boxes;
  // The view gets only the reward types, as ids, and the amounts. The configs from ToLists are not
  // passed on.
  for (const auto& box : settings.transferBoxes) {
    auto data = std::make_shared<net::TransferRewardData>();
    RewardLists lists = ToLists(box);
    data->ids = std::move(lists.types);
    data->nums = std::move(lists.nums);
    boxes.push_back(std::move(data));
  }
  view.rewardArray = std::move(boxes);
  std::vector<net::String> skins;
  for (const auto& skin : settings.transferSkins) skins.emplace_back(skin);
  view.rewardSkins = std::move(skins);
  // Built from the same settings list as the skin names above, so flags and names share their
  // positions.
  view.rewardSkinNums = SkinsTaken(server.store(), uid, settings.transferSkins);
}

// Starts an event or moves an existing one. The update leaves the exchanges left and the opened
// boxes alone, so setting a new start day does not close boxes again. The start day must be in the
// unit that EventDay uses, and LoadTransferEvent reads a value of 0 or less as no event.
void GrantTransferEvent(AccountStore& store, const std::string& uid, int64_t startDay, int skinPoints) {
  SqlQuery(store.Handle(),
           "INSERT INTO transfer_rewards (uid, orange_left, purple_left, start_day, skin_points) VALUES (?1, 0, 0, ?2, ?3)"
           " ON CONFLICT (uid) DO UPDATE SET start_day = ?2, skin_points = ?3;")
      .Bind(1, uid)
      .Bind(2, startDay)
      .Bind(3, std::max(skinPoints, 0))
      .Row();
}

// Card and skin exchanges share one message type, so three registrations cover all the requests;
// TransferRewardExchange tells them apart by type.
void RegisterTransferHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_Transfer>(Transfer);
  r.Register<net::C2S_TransferRewardExchange>(TransferRewardExchange);
  r.Register<net::C2S_TransferRewardOpenBox>(TransferRewardOpenBox);
}

}  // namespace gameserver
