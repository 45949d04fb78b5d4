#pragma once
// Reward lists granted by the game server: currencies and materials join the account's
// balances, the types that name a config row join the rows of the family that keeps them
// (cards, heroes, hero skins, looks, pets). All or nothing, inside the caller's transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/core/ConfigValue.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/AccountStore.h"

namespace gameserver {

class ServerConfig;

// A reward is what a mail attachment is: a type, its config key and a count.
using Reward = MailItem;

// Days of the week card (config "0") or of the month card (config "1"): the account's card days,
// not a balance.
inline constexpr int kCardDays = 20;
// Lengthens a card by days, from today when it has run out; its purchases are not counted.
void AddCardDays(AccountStore& store, const std::string& uid, int kind, int days);

// Whether a reward type names a config row (then `config` is its key).
bool NamesRow(int type);
// Adds every reward (card days to the account's cards); false, changing nothing, for a count below 1, a row type without a key, a
// hero or skin key naming no hero, a reward box not opened (ServerConfig::OpenBoxes), or a
// balance that would pass 32 bits. An owned card, hero, skin, look or pet is not added twice.
bool GrantRewards(AccountStore& store, const std::string& uid, const std::vector<Reward>& rewards);
// Adds every reward with each reward box opened into what it holds (ServerConfig::OpenBoxes):
// the goods that reached the account, for the reply to name; none, changing nothing, for a box
// that cannot be opened or goods GrantRewards refuses.
std::optional<std::vector<Reward>> GrantOpened(AccountStore& store, const ServerConfig& config, const std::string& uid,
                                               const std::vector<Reward>& rewards);
// How many of a row-named item the account holds (0 when none; 1 for an owned card, hero, skin,
// look or pet).
int OwnedItems(AccountStore& store, const std::string& uid, int type, const std::string& config);
// Whether a key names a hero skin beyond the first ("Bowman2": Bowman's skin 2), and whether the
// account owns it.
bool NamesHeroSkin(const std::string& key);
bool OwnsHeroSkin(AccountStore& store, const std::string& uid, const std::string& key);

// The three parallel lists of a reply, always of equal length.
struct RewardLists {
  std::vector<int32_t> types, nums;
  std::vector<net::String> configs;
};
RewardLists ToLists(const std::vector<Reward>& rewards);

// The rewards of three parallel config lists (entries of a positive count; a missing config is
// empty).
std::vector<Reward> ListRewards(const config::ConfigList<int32_t>& types, const config::ConfigList<std::string>& configs,
                                const config::ConfigList<int32_t>& nums);
// A reward bundle of the rewards, with its box id and result code.
std::shared_ptr<net::S2C_OpenBox> OpenBoxOf(const std::vector<Reward>& rewards, int boxId, int16_t code);

// One-time (and counted) claims of an account in the claims table: a kind, an id and a day
// (a UTC day, a season, a claim's number, or -1).
bool HasClaim(AccountStore& store, const std::string& uid, int kind, int id, int64_t day);
void AddClaim(AccountStore& store, const std::string& uid, int kind, int id, int64_t day);
int ClaimCount(AccountStore& store, const std::string& uid, int kind, int id);

// A uniform random number in [0, total) for the server's draws (total above 0).
int DrawBelow(int total);

}  // namespace gameserver
