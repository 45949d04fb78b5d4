#pragma once
// The shop talk's reports to the run's counters: a talk scene of a battle derives from
// MatchLogTalkScene so that shop uses and purchases reach the match log, for the character the
// talk is with (nothing without a match log or a property holder of that index).

#include "battle/talk/Talk.h"

namespace match {

void LogTalkBeginUseShop(const battle::talk::ITalkCharacter& player);
void LogTalkBuy(const battle::talk::ITalkCharacter& player, int type, int price);
void LogTalkEndUseShop(const battle::talk::ITalkCharacter& player);

class MatchLogTalkScene : public battle::talk::ITalkScene {
public:
    void LogBeginUseShop(battle::talk::ITalkCharacter& player) override { LogTalkBeginUseShop(player); }
    void LogBuy(battle::talk::ITalkCharacter& player, int type, int price) override { LogTalkBuy(player, type, price); }
    void LogEndUseShop(battle::talk::ITalkCharacter& player) override { LogTalkEndUseShop(player); }
};

}  // namespace match
