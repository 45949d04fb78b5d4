/*
 * Turns reward lists into changes of an account, checking the whole list before writing any of it.
 * Plain balances go to the store in one Apply, while row-named rewards and card days are written
 * one by one by GrantRow, all in one transaction. GrantOpened puts opened boxes through the same
 * path. OwnedItems looks where GrantRow writes, so the two must agree on where each type is kept.
 * The remaining helpers build reply lists, keep claims and draw random numbers.
 */
#include "server/devserver/gameserver/Rewards.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "server/devserver/gameserver/AppearanceRecords.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/ServerConfig.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// NamesRow repeats these numbers as literals, so a new row type has to be entered in both places.
constexpr int kCard = 7, kHero = 8, kSkin = 9, kShipEffect = 21, kOutEffect = 22, kHead = 24, kHeadFrame = 25, kPet = 28;

// A skin key is the hero's name followed by the skin's number ("Bowman2"); none for another key.
std::optional<std::pair<int, int>> SkinOf(const std::string& key) {
  // Walks back over the trailing digits: for "Bowman2" it stops at 6, giving the name "Bowman" and
  // skin 2. The cast to unsigned char is needed because isdigit is undefined for negative values.
  size_t digits = key.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(key[digits - 1]))) --digits;
  // A key without a number is no skin key, and the limit of six digits keeps std::stoi below from
  // throwing on an overflow.
  if (digits == key.size() || key.size() - digits > 6) return std::nullopt;
  const int role = HeroIndex(key.substr(0, digits));
  const int skin = std::stoi(key.substr(digits));
  if (role < 0 || skin < 1) return std::nullopt;
  return std::pair<int, int>{role, skin};
}

std::optional<Look> LookOf(int type) {
  switch (type) {
    case kShipEffect: return Look::ShipEffect;
    case kOutEffect: return Look::OutEffect;
    case kHead: return Look::Head;
    case kHeadFrame: return Look::Frame;
    default: return std::nullopt;
  }
}

// Settles beforehand what GrantRow takes for granted, since GrantRow has no way to report a
// refusal.
bool Grantable(const Reward& r) {
  if (r.num < 1 || r.type < 0) return false;
  // A box is granted as what it holds (ServerConfig::OpenBoxes): kept as a balance of its own it
  // would be lost, for nothing ever opens it there.
  if (r.type == kRewardBoxType) return false;
  // Balances and card days need no key, so whatever config they carry is not examined.
  if (!NamesRow(r.type)) return true;
  if (r.config.empty()) return false;
  if (r.type == kHero) return HeroIndex(r.config) >= 0;
  if (r.type == kSkin) return SkinOf(r.config).has_value();
  // For cards, looks and pets only an empty key is refused here; the key is not looked up.
  return true;
}

// A reward that names a row lands where the family that owns such rows keeps them, so that a
// skin from a shop or a mail is worn, and a card played, like one bought at its own counter.
// An owned one is not added twice.
void GrantRow(AccountStore& store, const std::string& uid, const Reward& r) {
  if (r.type == kCard) {
    CardRecords cards(store);
    // Level 0 is written only for a card not yet held, so that a duplicate does not reset a
    // levelled one.
    if (!cards.Cards(uid).count(r.config)) cards.SetCardLevel(uid, r.config, 0);
  } else if (r.type == kHero) {
    PlayerLedger ledger(store);
    const int role = HeroIndex(r.config);
    // SetHeroLevel overwrites, so without this test a second copy would throw an owned hero back
    // to level 0.
    if (ledger.HeroLevel(uid, role) < 0) ledger.SetHeroLevel(uid, role, 0);
  } else if (r.type == kSkin) {
    // Grantable has already parsed this key, so the optional holds a value.
    const auto [role, skin] = *SkinOf(r.config);
    HeroRecords(store).AddSkin(uid, role, skin);
  } else if (const std::optional<Look> look = LookOf(r.type)) {
    AppearanceRecords(store).Add(uid, *look, r.config);
  } else if (r.type == kPet) {
    PetRecords(store).Add(uid, r.config);
  } else if (r.type == kCardDays) {
    // Here num is a number of days, and any config other than "1" means the week card.
    AddCardDays(store, uid, r.config == "1" ? 1 : 0, r.num);
  } else {
    SqlQuery q(store.Handle(),
               "INSERT INTO owned_items (uid, type, config, num) VALUES (?1, ?2, ?3, ?4)"
               " ON CONFLICT (uid, type, config) DO UPDATE SET num = MIN(num + ?4, 2147483647);");
    q.Bind(1, uid).Bind(2, r.type).Bind(3, r.config).Bind(4, r.num).Row();
  }
}

}  // namespace

void AddCardDays(AccountStore& store, const std::string& uid, int kind, int days) {
  // A card that has run out starts again today; one that runs is lengthened.
  const char* sql = kind == 1 ? "INSERT INTO month_cards (uid, month_until) VALUES (?1, ?2 + ?3)"
                                " ON CONFLICT (uid) DO UPDATE SET month_until = MAX(month_until, ?2) + ?3;"
                              : "INSERT INTO month_cards (uid, week_until) VALUES (?1, ?2 + ?3)"
                                " ON CONFLICT (uid) DO UPDATE SET week_until = MAX(week_until, ?2) + ?3;";
  // With 7 days bought on day 20000 the card runs until 20007. Buying 7 more on day 20003 gives
  // MAX(20007, 20003) + 7 = 20014, but on day 20030 it gives 20037.
  SqlQuery q(store.Handle(), sql);
  q.Bind(1, uid).Bind(2, PlayerDay()).Bind(3, days).Row();
}

// Card days are not among these types, which is why GrantRewards tests kCardDays beside this
// function.
bool NamesRow(int type) {
  switch (type) {
    case 7: case 8: case 9: case 21: case 22: case 24: case 25: case 28: return true;
    default: return false;
  }
}

bool GrantRewards(AccountStore& store, const std::string& uid, const std::vector<Reward>& rewards) {
  std::vector<Amount> balances;
  // This pass only checks and collects, so a bad entry at the end of the list still leaves the
  // account untouched.
  for (const Reward& r : rewards) {
    if (!Grantable(r)) return false;
    if (!NamesRow(r.type) && r.type != kCardDays) balances.push_back({r.type, r.num});
  }
  bool granted = false;
  store.InTransaction([&] {
    // Balances go first because theirs is the one step that can refuse; returning here comes
    // before any row is written.
    if (!store.Apply(uid, balances)) return;
    for (const Reward& r : rewards) {
      if (NamesRow(r.type) || r.type == kCardDays) GrantRow(store, uid, r);
    }
    granted = true;
  });
  return granted;
}

std::optional<std::vector<Reward>> GrantOpened(AccountStore& store, const ServerConfig& config, const std::string& uid,
                                               const std::vector<Reward>& rewards) {
  std::optional<std::vector<Reward>> goods = config.OpenBoxes(rewards);
  // The goods are granted only after every box is opened, and they, not the boxes, are returned.
  if (!goods || !GrantRewards(store, uid, *goods)) return std::nullopt;
  return goods;
}

int OwnedItems(AccountStore& store, const std::string& uid, int type, const std::string& config) {
  if (type == kCard) return CardRecords(store).Cards(uid).count(config) ? 1 : 0;
  if (type == kHero) {
    const int role = HeroIndex(config);
    return role >= 0 && PlayerLedger(store).HeroLevel(uid, role) >= 0 ? 1 : 0;
  }
  if (type == kSkin) {
    const auto skin = SkinOf(config);
    // A malformed skin key counts as not owned rather than as an error.
    if (!skin) return 0;
    const std::vector<int> skins = HeroRecords(store).Skins(uid, skin->first);
    return std::find(skins.begin(), skins.end(), skin->second) != skins.end() ? 1 : 0;
  }
  if (const std::optional<Look> look = LookOf(type)) return AppearanceRecords(store).Owns(uid, *look, config) ? 1 : 0;
  if (type == kPet) return PetRecords(store).Find(uid, config) ? 1 : 0;
  SqlQuery q(store.Handle(), "SELECT num FROM owned_items WHERE uid = ?1 AND type = ?2 AND config = ?3;");
  q.Bind(1, uid).Bind(2, type).Bind(3, config);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

bool NamesHeroSkin(const std::string& key) { return SkinOf(key).has_value(); }

bool OwnsHeroSkin(AccountStore& store, const std::string& uid, const std::string& key) {
  return SkinOf(key) && OwnedItems(store, uid, kSkin, key) > 0;
}

std::vector<Reward> ListRewards(const config::ConfigList<int32_t>& types, const config::ConfigList<std::string>& configs,
                                const config::ConfigList<int32_t>& nums) {
  std::vector<Reward> out;
  // The list of types sets the length, and the other two may be shorter or absent. Types {1, 12,
  // 13} with nums {5, 0} keep only the first entry: the second has count 0 and the third has none,
  // which reads as 0.
  const size_t n = types ? types->size() : 0;
  for (size_t k = 0; k < n; ++k) {
    const int num = nums && k < nums->size() ? (*nums)[k] : 0;
    std::string config = configs && k < configs->size() ? (*configs)[k] : std::string();
    if (num > 0) out.push_back({(*types)[k], std::move(config), num});
  }
  return out;
}

// Only builds the message; granting the rewards is a separate call.
std::shared_ptr<net::S2C_OpenBox> OpenBoxOf(const std::vector<Reward>& rewards, int boxId, int16_t code) {
  auto box = std::make_shared<net::S2C_OpenBox>();
  box->rtCode = code;
  RewardLists lists = ToLists(rewards);
  box->typeArray = std::move(lists.types);
  box->configArray = std::move(lists.configs);
  box->numArray = std::move(lists.nums);
  box->boxID = boxId;
  return box;
}

bool HasClaim(AccountStore& store, const std::string& uid, int kind, int id, int64_t day) {
  SqlQuery q(store.Handle(), "SELECT 1 FROM claims WHERE uid = ?1 AND kind = ?2 AND id = ?3 AND day = ?4;");
  q.Bind(1, uid).Bind(2, kind).Bind(3, id).Bind(4, day);
  return q.Row();
}

// A plain INSERT that does not look for an earlier claim, so the caller asks HasClaim first,
// within the same transaction.
void AddClaim(AccountStore& store, const std::string& uid, int kind, int id, int64_t day) {
  SqlQuery q(store.Handle(), "INSERT INTO claims (uid, kind, id, day) VALUES (?1, ?2, ?3, ?4);");
  q.Bind(1, uid).Bind(2, kind).Bind(3, id).Bind(4, day).Row();
}

// Counts over all days, unlike HasClaim, which matches a single one.
int ClaimCount(AccountStore& store, const std::string& uid, int kind, int id) {
  SqlQuery q(store.Handle(), "SELECT COUNT(*) FROM claims WHERE uid = ?1 AND kind = ?2 AND id = ?3;");
  q.Bind(1, uid).Bind(2, kind).Bind(3, id);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

// randombytes_uniform avoids the bias a plain modulo would give. For a total of 0 it returns 0,
// which is outside the empty range, so an empty pool must be ruled out before the call.
int DrawBelow(int total) { return static_cast<int>(randombytes_uniform(static_cast<uint32_t>(total))); }

RewardLists ToLists(const std::vector<Reward>& rewards) {
  RewardLists out;
  // Each reward adds one entry to all three lists, an empty config included, so that index k means
  // the same reward in each.
  for (const Reward& r : rewards) {
    out.types.push_back(r.type);
    out.configs.emplace_back(r.config);
    out.nums.push_back(r.num);
  }
  return out;
}

}  // namespace gameserver
