#include "battle/match/modes/LobbyTriggerManager.h"

#include "battle/level/BaseTrigger.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"

namespace match {

LobbyPopups& LobbyTriggerManager::Popups() {
    static LobbyPopups defaults;
    return popups ? *popups : defaults;
}

void LobbyTriggerManager::Trigger(battle::level::BaseTrigger& trigger, battle::PropertyHolder& holder) {
    using battle::level::TriggerType;
    LobbyPopups& p = Popups();
    switch (trigger.triggerType) {
        case TriggerType::EnterRoom: p.GameTypeChoice(); return;
        case TriggerType::CharacterNotification: p.NewCharacter(LobbyCustomTandemManager::Lobby().ChosenHero()); return;
        case TriggerType::TowerNotificationTrigger: p.Tower(true); return;
        case TriggerType::DailyTaskNotificationTrigger: p.HuntingActivity(6, 0); return;
        case TriggerType::MailNotification: p.Mail(); return;
        case TriggerType::SummonCardNotification: p.CardSummon(); return;
        case TriggerType::DeepDarkNotificationTrigger: p.DeepDark(true); return;
        default: TriggerManager::Trigger(trigger, holder); return;
    }
}

}  // namespace match
