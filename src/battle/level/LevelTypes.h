/*
 * Gives the level code one shared set of numbers and event texts, so that no caller writes them
 * out by hand. The enums have fixed int values, and two of them have a function that turns a value
 * into text for messages.
 */
#pragma once
// Enumerations of the level content, with the values the level data stores, and the names of
// the game events the level flow raises.

namespace battle::level {

// Stored data refers to these numbers, so renumbering a member would turn existing triggers into
// another type. The values must also run from 0 without gaps, because TriggerTypeName uses them as
// an array index.
enum class TriggerType : int {
    CreateWarpGate = 0,
    ChangeScene = 1,
    Active = 2,
    Treasure = 3,
    Card = 4,
    Survive = 5,
    CleanEnemy = 6,
    CreateWarpGateByClean = 7,
    ShowBanner = 8,
    Bottle = 9,
    EnterRoom = 10,
    ChooseHero = 11,
    SpecialCreateWarpGate = 12,
    CharacterNotification = 13,
    TowerNotificationTrigger = 14,
    DailyTaskNotificationTrigger = 15,
    Shop = 16,
    Portal = 17,
    MailNotification = 18,
    CheckObjDestroy = 19,
    CreateAndDestroyTrigger = 20,
    MaterialFall = 21,
    SummonCardNotification = 22,
    FactorNotification = 23,
    SkyBattleBox = 24,
    Spike = 25,
    DeepDarkNotificationTrigger = 26,
};

// The member's name, as the unhandled-type message shows it.
const char* TriggerTypeName(TriggerType type);

enum class TriggerWay : int { PlayerTrigger = 0, PlayerInsideAutoTrigger = 1, AllPlayerInside = 2 };

// A member added here also needs a case in ChangeSceneTypeName, otherwise its name reads
// "Unknown".
enum class ChangeSceneType : int { Portal = 0, AutoChangeScene = 1, AllPlayerDead = 2 };
const char* ChangeSceneTypeName(ChangeSceneType type);

enum class BannerColor : int { red = 0, yellow = 1, green = 2, blue = 3 };

namespace events {
// Being inline, these constants are one definition shared by all the sources that include the
// header.
inline constexpr const char* kMissionInit = "GameEventOnMissionInit";
inline constexpr const char* kUpdateMission = "GameEventOnUpdateMission";
inline constexpr const char* kTriggerCrystal = "DailyTaskEventOnTriggerCrystal";
inline constexpr const char* kShowBanner = "GameEventOnShowBanner";
inline constexpr const char* kCountDown = "GameEventOnCountDown";
inline constexpr const char* kCreateWarpGate = "DailyTaskEventOnCreateWarpGate";
inline constexpr const char* kLevelPass = "GameEventOnLevelPass";
inline constexpr const char* kGameFinish = "DailyTaskEventOnGameFinish";
inline constexpr const char* kFinish = "GameEventOnFinish";
inline constexpr const char* kKillTime = "GameEventOnKillTime";
inline constexpr const char* kMiniMapRegister = "GameEventOnMiniMapItemRegsiter";
inline constexpr const char* kMiniMapRemove = "GameEventOnMiniMapItemRemove";
}  // namespace events

}  // namespace battle::level
