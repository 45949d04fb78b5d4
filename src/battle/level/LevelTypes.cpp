/*
 * Turns trigger and scene-change enum values into their member names as text, with "Unknown" for a
 * number outside the enum.
 */
#include "battle/level/LevelTypes.h"

#include <iterator>

namespace battle::level {

const char* TriggerTypeName(TriggerType type) {
    // The array index is the enum's number, so Treasure = 3 reads kNames[3]. A new name must stand
    // at the position of its value.
    static constexpr const char* kNames[] = {
        "CreateWarpGate", "ChangeScene", "Active", "Treasure", "Card", "Survive", "CleanEnemy",
        "CreateWarpGateByClean", "ShowBanner", "Bottle", "EnterRoom", "ChooseHero", "SpecialCreateWarpGate",
        "CharacterNotification", "TowerNotificationTrigger", "DailyTaskNotificationTrigger", "Shop", "Portal",
        "MailNotification", "CheckObjDestroy", "CreateAndDestroyTrigger", "MaterialFall",
        "SummonCardNotification", "FactorNotification", "SkyBattleBox", "Spike", "DeepDarkNotificationTrigger"};
    const int i = static_cast<int>(type);
    // The bounds check matters for numbers cast to the enum: -1 or 27 would read outside the 27
    // names.
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "Unknown";
}

const char* ChangeSceneTypeName(ChangeSceneType type) {
    switch (type) {
        case ChangeSceneType::Portal: return "Portal";
        case ChangeSceneType::AutoChangeScene: return "AutoChangeScene";
        case ChangeSceneType::AllPlayerDead: return "AllPlayerDead";
    }
    return "Unknown";
}

}  // namespace battle::level
