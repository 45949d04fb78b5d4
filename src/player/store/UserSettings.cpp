// The store's settings: stored preferences, written at once, per player where the key says so.

#include "core/audio/AudioClipManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "platform/log/UnfilledHook.h"
#include "player/store/UserDataManager.h"

namespace player {

namespace ev = core::EventName;
using core::PlayerPrefsKey;
using Prefs = core::PlayerPrefsManager;

namespace {
// A key read without ext has one value for all players; with UserId() as ext each player has their
// own, and the save must pass the same id.
int GetInt(PlayerPrefsKey key, int def, std::string_view ext = {}) { return Prefs::GetPlayerPrefs<int32_t>(key, def, false, ext); }
float GetFloat(PlayerPrefsKey key, float def) { return Prefs::GetPlayerPrefs<float>(key, def); }
void RaiseUserEvent(std::string_view name) { core::EventDispatcher::Instance().Dispatcher(name); }
// A setting goes to the facility that shows it; the running client fills every one.
template <typename Hook, typename Value>
void Apply(const Hook& hook, std::string_view name, const Value& value) {
  // Calling an empty std::function throws, so an unfilled hook is reported by name. The setters
  // save before they come here, so the choice is stored either way.
  if (hook) {
    hook(value);
  } else {
    engine::UnfilledHook::Report(name, "the client's account store set-up");
  }
}
}  // namespace

std::string UserDataManager::userChooseHero() {
  // The preference is read under the current user id only while the field is empty; after that the
  // field answers without another read.
  if (userChooseHero_.empty()) {
    userChooseHero_ = Prefs::GetPlayerPrefs<std::string>(PlayerPrefsKey::UserChooseHero, std::string(), false, UserId());
    // Covers a player with nothing stored as well as a stored empty name. The fallback stays in
    // the field and is not saved.
    if (userChooseHero_.empty()) userChooseHero_ = "BloodMage";
  }
  return userChooseHero_;
}

void UserDataManager::SetUserChooseHero(const std::string& hero) {
  userChooseHero_ = hero;
  Prefs::SavePlayerPrefs<std::string>(PlayerPrefsKey::UserChooseHero, hero, UserId());
  // Raised after the field and the preference are set, so a listener that calls userChooseHero()
  // gets the new hero.
  RaiseUserEvent(ev::UserDataEvent::OnUserChooseHeroChange);
}

int UserDataManager::joystickType() const { return GetInt(PlayerPrefsKey::JoystickType, 2); }
void UserDataManager::SetJoystickType(int v) {
  Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::JoystickType, v);
  RaiseUserEvent(ev::UserDataEvent::OnJoystickTypeChange);
}

void UserDataManager::SetBgmVolume(float v) {
  // Field, preference and audio change together, and Init reads the same key back. The value is
  // passed on as given, with no limit to a range.
  bgmVolume_ = v;
  Prefs::SavePlayerPrefs<float>(PlayerPrefsKey::BGMVolume, v);
  core::AudioClipManager::ChangeBGMVolume(v);
}

void UserDataManager::SetEffectSoundVolume(float v) {
  effectSoundVolume_ = v;
  Prefs::SavePlayerPrefs<float>(PlayerPrefsKey::EffectSoundVolume, v);
  core::AudioClipManager::ChangeEffectSoundVolume(v);
}

int UserDataManager::lastSelectBigMap() {
  // -1 marks the field as not yet loaded. The first call replaces it by the stored index, or by 0
  // when none is stored.
  if (lastSelectBigMap_ == -1) lastSelectBigMap_ = GetInt(PlayerPrefsKey::LastSelectBigMapIndex, 0);
  return lastSelectBigMap_;
}
void UserDataManager::SetLastSelectBigMap(int v) {
  lastSelectBigMap_ = v;
  Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::LastSelectBigMapIndex, v);
}

// Flags are stored as whole numbers: 1 is on, and 0, a missing entry or another number reads as
// off.
bool UserDataManager::isShowFPS() const { return GetInt(PlayerPrefsKey::ShowFPS, 0) == 1; }
void UserDataManager::SetIsShowFPS(bool v) {
  Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::ShowFPS, v ? 1 : 0);
  Apply(services_.showFps, "UserDataServices::showFps", v);
}

int UserDataManager::resolutionLevel() const { return GetInt(PlayerPrefsKey::ResolutionLevel, 0); }
void UserDataManager::SetResolutionLevel(int v) {
  Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::ResolutionLevel, v);
  Apply(services_.applyResolutionLevel, "UserDataServices::applyResolutionLevel", v);
}

float UserDataManager::statickJoystickOffset() const { return GetFloat(PlayerPrefsKey::StaticJoystickOffset, 0); }
void UserDataManager::SetStatickJoystickOffset(float v) {
  Prefs::SavePlayerPrefs<float>(PlayerPrefsKey::StaticJoystickOffset, v);
  // Both offset setters raise this one event, so a listener has to read both offsets again to
  // learn which one moved.
  RaiseUserEvent(ev::UserDataEvent::OnJoystickOffsetChange);
}

float UserDataManager::clickBtnOffset() const { return GetFloat(PlayerPrefsKey::ClickBtnOffset, 0); }
void UserDataManager::SetClickBtnOffset(float v) {
  Prefs::SavePlayerPrefs<float>(PlayerPrefsKey::ClickBtnOffset, v);
  RaiseUserEvent(ev::UserDataEvent::OnJoystickOffsetChange);
}

int UserDataManager::effectNumLevel() const { return GetInt(PlayerPrefsKey::EffectNumLevel, 1); }
void UserDataManager::SetEffectNumLevel(int v) {
  Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::EffectNumLevel, v);
  Apply(services_.applyEffectNumLimits, "UserDataServices::applyEffectNumLimits", EffectNumLimits(v));
}

// Levels other than 0 and 1 take the last row, so 2, 7 and -1 all give {30, 30, 20} and no stored
// number is out of range.
std::array<int, 3> UserDataManager::EffectNumLimits(int level) {
  if (level == 0) return {10, 10, 10};
  if (level == 1) return {20, 20, 15};
  return {30, 30, 20};
}

int UserDataManager::miniMapShowType() const { return GetInt(PlayerPrefsKey::MiniMapShowType, 1); }
void UserDataManager::SetMiniMapShowType(int v) { Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::MiniMapShowType, v); }

int UserDataManager::PassedRoom() const { return GetInt(PlayerPrefsKey::PassedRoom, 0); }
// The number replaces the stored one even when it is smaller; a caller that wants to keep the
// highest must compare first.
void UserDataManager::SetPassedRoom(int v) { Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::PassedRoom, v); }

int UserDataManager::PassedBigMap() const { return GetInt(PlayerPrefsKey::PassedBigMap, 0); }
void UserDataManager::SetPassedBigMap(int v) { Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::PassedBigMap, v); }

// One default for shake, the start-up one: on until the player turns it off.
bool UserDataManager::isShake() const { return StoredIsShake(); }
bool UserDataManager::StoredIsShake() { return GetInt(PlayerPrefsKey::IsShake, 1) == 1; }
void UserDataManager::SetIsShake(bool v) {
  Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::IsShake, v ? 1 : 0);
  // Field and preference are set before the callback runs, so both agree with v inside it. An
  // empty callback is skipped without a report, unlike the hooks that go through Apply.
  cameraShake_ = v;
  if (onShakeChanged) onShakeChanged(v);
}

int UserDataManager::IsAppraise() const { return GetInt(PlayerPrefsKey::IsAppraise, 0, UserId()); }
void UserDataManager::SetIsAppraise(int v) { Prefs::SavePlayerPrefs<int32_t>(PlayerPrefsKey::IsAppraise, v, UserId()); }

std::string UserDataManager::LastAppraiseTime() const {
  return Prefs::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastAppraiseTime, std::string("0"));
}
void UserDataManager::SetLastAppraiseTime(const std::string& v) {
  Prefs::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastAppraiseTime, v);
}

// Pushes the stored settings into audio and the services_ hooks, without saving or raising events.
// The hooks have to be filled first, or Apply only reports them and the stored setting is not
// shown.
void UserDataManager::Init() {
  Apply(services_.setTargetFrameRate, "UserDataServices::setTargetFrameRate", 60);
  bgmVolume_ = GetFloat(PlayerPrefsKey::BGMVolume, 1);
  effectSoundVolume_ = GetFloat(PlayerPrefsKey::EffectSoundVolume, 1);
  core::AudioClipManager::ChangeBGMVolume(bgmVolume_);
  core::AudioClipManager::ChangeEffectSoundVolume(effectSoundVolume_);
  Apply(services_.showFps, "UserDataServices::showFps", isShowFPS());
  Apply(services_.applyResolutionLevel, "UserDataServices::applyResolutionLevel", resolutionLevel());
  // With nothing stored the level is 1, so the hook gets {20, 20, 15}.
  Apply(services_.applyEffectNumLimits, "UserDataServices::applyEffectNumLimits", EffectNumLimits(effectNumLevel()));
}

}  // namespace player
