#pragma once
// Keys of the stored preferences. A value is stored under the key's name followed by an optional
// suffix (the account's user id for per-account values).

#include <string_view>

namespace core {

#define CORE_PLAYER_PREFS_KEYS(X) \
    X(LastJoinRoomName)           \
    X(RandomCreateUserId)         \
    X(UserChooseHero)             \
    X(JoystickType)               \
    X(BGMVolume)                  \
    X(EffectSoundVolume)          \
    X(LastSelectBigMapIndex)      \
    X(LastLoginUid)               \
    X(ClientVisitorUid)           \
    X(TargetFrameRate)            \
    X(ShowFPS)                    \
    X(Announcement)               \
    X(ServerAnnouncement)         \
    X(ResolutionLevel)            \
    X(StaticJoystickOffset)       \
    X(ClickBtnOffset)             \
    X(EffectNumLevel)             \
    X(MiniMapShowType)            \
    X(PassedRoom)                 \
    X(PassedBigMap)               \
    X(IsAgreeMent)                \
    X(PlayerEffectShow)           \
    X(PlayerAutoActiveCard)       \
    X(IsShake)                    \
    X(IsAppraise)                 \
    X(LastAppraiseTime)           \
    X(LastSpecialJoinRoomName)    \
    X(LastSpecialJoinServerRoomName) \
    X(DeepDarkGameTime)           \
    X(DeepDarkGameLevel)          \
    X(DeepDarkShopTime)           \
    X(EnterActivitySpecia)

// Values 0 to 31 in this order.
enum class PlayerPrefsKey : int {
#define CORE_PLAYER_PREFS_ENUM(name) name,
    CORE_PLAYER_PREFS_KEYS(CORE_PLAYER_PREFS_ENUM)
#undef CORE_PLAYER_PREFS_ENUM
};

// The key's name as stored ("" for a value outside the enumeration).
std::string_view PlayerPrefsKeyName(PlayerPrefsKey key);

}  // namespace core
