/*
 * Passes shop events from a talk to the match log. The three functions differ only in the log call
 * they make; WithHolder does the shared lookup.
 */
#include "battle/match/log/MatchLogTalk.h"

#include "battle/characters/PropertyManager.h"
#include "battle/match/log/SaveLogDataManager.h"

namespace match {
namespace {

// Turns the talk character's index into its property holder and calls f with references, so the
// lambdas need no null checks. If the log or the holder is missing, f is not called.
template <class F>
void WithHolder(const battle::talk::ITalkCharacter& player, F f) {
    SaveLogDataManager* log = SaveLogDataManager::Instance;
    if (!log) return;
    if (battle::PropertyHolder* holder = battle::PropertyManager::Instance().GetHolder(player.Index())) f(*log, *holder);
}

}  // namespace

void LogTalkBeginUseShop(const battle::talk::ITalkCharacter& player) {
    WithHolder(player, [](SaveLogDataManager& log, battle::PropertyHolder& holder) { log.BeginUseShop(holder); });
}

void LogTalkBuy(const battle::talk::ITalkCharacter& player, int type, int price) {
    WithHolder(player, [type, price](SaveLogDataManager& log, battle::PropertyHolder& holder) { log.Buy(holder, type, price); });
}

void LogTalkEndUseShop(const battle::talk::ITalkCharacter& player) {
    WithHolder(player, [](SaveLogDataManager& log, battle::PropertyHolder& holder) { log.EndUseShop(holder); });
}

}  // namespace match
