#pragma once
// The room's property keys and the enumerations that travel in them. Per-player keys are the base
// key followed at once by the player's id in decimal ("PlayerName3"); indexed keys are the base
// key followed by an enumeration value ("CustomSerialize2").

#include <cstdint>
#include <string>
#include <string_view>

namespace match {

// Computer players take ids from 50; the change handler reads ids 50 to 59.
inline constexpr int AIStartIndex = 50;
inline constexpr int AILastIndex = 59;

enum class CustomSerializeName : int32_t {
  ProcessManager = 0,
  SaveLogDataManager = 1,
  DailyTaskManager = 2,
  NPCManager = 3,
  AchievemenetManager = 4,
};
inline constexpr int customSerializeNameLength = 5;

enum class EditorCustomSetting : int32_t {
  CustomBaseCardPackage = 0,
  CustomCardPackageRandomType = 1,
  CustomRandomCardPackageNum = 2,
  NewCardPackge = 3,
};
inline constexpr int editorCustomSettingLength = 4;

namespace keys {
// Room keys.
inline constexpr std::string_view isReadyAll = "isReadyAll";
inline constexpr std::string_view isSend = "isSend";
inline constexpr std::string_view startTime = "startTime";
inline constexpr std::string_view FirstRandomSeed = "FirstRandomSeed";
inline constexpr std::string_view randomSeed = "randomSeed";
inline constexpr std::string_view isNewServer = "isNewServer";
// Written by the room server only, on rooms it hosts as developer rooms: the console's commands
// run in such a room (developer builds only).
inline constexpr std::string_view DeveloperMode = "DeveloperMode";
inline constexpr std::string_view stepDeltaTime = "stepDeltaTime";
inline constexpr std::string_view syncWindow = "syncWindow";
inline constexpr std::string_view playTime = "playTime";
inline constexpr std::string_view RoomCode = "RoomCode";
inline constexpr std::string_view sceneName = "sceneName";
inline constexpr std::string_view level = "level";
inline constexpr std::string_view BigMapPathIndex = "BigMapPathIndex";
inline constexpr std::string_view BigMapPathPosIndex = "BigMapPathPosIndex";
inline constexpr std::string_view LastGameTicks = "LastGameTicks";
inline constexpr std::string_view TotalGameTicks = "TotalGameTicks";
inline constexpr std::string_view BigMapLevelInfo = "BigMapLevelInfo";
inline constexpr std::string_view BigMapMoveNodeInfo = "BigMapMoveNodeInfo";
inline constexpr std::string_view BigMapEnterSceneNameInfo = "BigMapEnterSceneNameInfo";
inline constexpr std::string_view CustomSerialize = "CustomSerialize";
inline constexpr std::string_view RoomState = "RoomState";
inline constexpr std::string_view BigMapName = "BigMapName";
inline constexpr std::string_view BigMapHpShield = "BigMapHpShield";
inline constexpr std::string_view MatchingTime = "MatchingTime";
inline constexpr std::string_view CustomPlayerTtl = "CustomPlayerTtl";
inline constexpr std::string_view FinishSceneName = "FinishSceneName";
inline constexpr std::string_view GameType = "GameType";
inline constexpr std::string_view GameConfig = "GameConfig";
inline constexpr std::string_view Difficulty = "Difficulty";
inline constexpr std::string_view RoomName = "RoomName";
inline constexpr std::string_view SpecialScene = "SpecialScene";
inline constexpr std::string_view NextSceneForce = "NextSceneForce";
inline constexpr std::string_view SyncedDataSceneName = "SyncedDataSceneName";
inline constexpr std::string_view IsRoomSceneEnter = "IsRoomSceneEnter";
inline constexpr std::string_view SpecialMapRow = "SpecialMapRow";
inline constexpr std::string_view SpecialMapIntArray = "SpecialMapIntArray";
inline constexpr std::string_view SpecialMapInt = "SpecialMapInt";
inline constexpr std::string_view PassScene = "PassScene";
inline constexpr std::string_view EditorRoomCustomSetting = "EditorRoomCustomSetting";
inline constexpr std::string_view HookCardRewardRandomConfig = "HookCardRewardRandomConfig";
inline constexpr std::string_view LightFactor = "LightFactor";
inline constexpr std::string_view DarkFactor = "DarkFactor";
inline constexpr std::string_view TowerCurrent = "TowerCurrent";
inline constexpr std::string_view DeepDarkCurrent = "DeepDarkCurrent";
inline constexpr std::string_view CurSkyBattleScore = "CurSkyBattleScore";
inline constexpr std::string_view CurSkyBattleMobseNum = "CurSkyBattleMobseNum";
inline constexpr std::string_view CurSkyBattleEliteNum = "CurSkyBattleEliteNum";
inline constexpr std::string_view CurSkyBattleBoxIndex = "CurSkyBattleBoxIndex";
inline constexpr std::string_view curpath = "curpath";
inline constexpr std::string_view curposindex = "curposindex";
inline constexpr std::string_view alllevelconfig = "alllevelconfig";
inline constexpr std::string_view RandomSceneCongig = "RandomSceneCongig";
inline constexpr std::string_view PlayerArbitration = "PlayerArbitration";

// Per-player base keys.
inline constexpr std::string_view PlayerReviveTime = "PlayerReviveTime";
inline constexpr std::string_view PlayerRoleData = "PlayerRoleData";
inline constexpr std::string_view DailyTask = "DailyTask";
inline constexpr std::string_view AchievemenetTask = "AchievemenetTask";
// The owner's own task counts of a level, one task-state blob of that player alone.
inline constexpr std::string_view DailyTaskState = "DailyTaskState";
inline constexpr std::string_view AchievemenetTaskState = "AchievemenetTaskState";
inline constexpr std::string_view WearAchievementTask = "WearAchievementTask";
inline constexpr std::string_view PlayerWeapon = "PlayerWeapon";
inline constexpr std::string_view PlayerPetData = "PlayerPetData";
inline constexpr std::string_view PlayerForgingBottle = "PlayerForgingBottle";
inline constexpr std::string_view PlayerName = "PlayerName";
inline constexpr std::string_view playerData = "playerData";
inline constexpr std::string_view PlayerConnectionState = "PlayerConnectionState";
inline constexpr std::string_view AIBehaviourTree = "AIBehaviourTree";
inline constexpr std::string_view PlayerSelectLightFactor = "PlayerSelectLightFactor";
inline constexpr std::string_view PlayerAstrolabeLevel = "PlayerAstrolabeLevel";
inline constexpr std::string_view RandomCardPackage = "RandomCardPackage";
inline constexpr std::string_view SelectRandomCardPackage = "SelectRandomCardPackage";
inline constexpr std::string_view SelectedCardPackageCard = "SelectedCardPackageCard";
inline constexpr std::string_view NewCardPackage = "NewCardPackage";
inline constexpr std::string_view PlayerOutEffect = "PlayerOutEffect";
inline constexpr std::string_view PlayerShipEffect = "PlayerShipEffect";
inline constexpr std::string_view PlayerHeadFrame = "PlayerHeadFrame";
inline constexpr std::string_view PlayerConnectionStateServer = "PlayerConnectionStateServer";
}  // namespace keys

// "PlayerName" + 3 -> "PlayerName3".
inline std::string PlayerKey(std::string_view base, int playerId) { return std::string(base) + std::to_string(playerId); }

// Per-player keys that carry a player's own account data: a change of one is taken only from
// that player, or from the master for computer players (the room server checks the same).
bool IsOwnedPlayerKey(std::string_view base);

}  // namespace match
