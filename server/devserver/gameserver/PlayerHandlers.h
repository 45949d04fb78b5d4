#pragma once
// The game server's answers to the player's progression requests (materials and vitality; the
// egg smash is FactorHandlers'; heroes and the hunter rank are HeroHandlers'). Every request speaks
// for its sender's own account only, and every price is the server's own.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/AccountStore.h"

namespace gameserver {

// The dev server's bounds and clocks (hero prices are the PropertyConfig rows').
struct PlayerRules {
  int maxRoleLevel = 10;
  int maxHunterLevel = 30;
  int vitalityMax = 100;
  int vitalitySeconds = 300;       // one point per interval
  int freeSmashSeconds = 86400;    // one free egg smash a day
  int guestPlaySeconds = 3600;     // an unverified guest's play time a day
};

const PlayerRules& CurrentPlayerRules();
// Hero names by character index (the game's seven heroes); empty for another index.
std::string HeroName(int index);
// Seconds since 1970; tests replace it (none: the system clock again).
void SetPlayerClock(std::function<int64_t()> now);
int64_t PlayerClockSeconds();
// The UTC day of that clock: the day daily tasks, their claims and activeness belong to.
inline int64_t PlayerDay() { return PlayerClockSeconds() / 86400; }
// Real-name states: 0 not verified (a guest), 1 a verified minor, 2 a verified adult (no play
// time shown).
inline constexpr int kRealNameGuest = 0;
inline constexpr int kRealNameMinor = 1;
inline constexpr int kRealNameAdult = 2;
// Seconds of play time left today at `now` for that state: what a guest's daily hour leaves after
// `playedToday`, a minor's time until the 22:00 curfew (Beijing time; none during it), 0 for an
// adult.
int32_t PlayTimeLeft(int realType, int64_t now, int64_t playedToday = 0);
// The play-time day of a clock second (Beijing days, as the curfew's) and the second it began.
int64_t PlayDay(int64_t now);
int64_t PlayDayStart(int64_t now);
class PlayerLedger;
// The five currency totals of an account.
std::shared_ptr<net::MoneyData> MoneyTotals(PlayerLedger& ledger, const std::string& uid);
// Counts the vitality regenerated since its clock last moved, stores it, and returns the value
// and the time its last point was counted.
std::pair<int, int64_t> CatchUpVitality(AccountStore& store, const std::string& uid);

}  // namespace gameserver
