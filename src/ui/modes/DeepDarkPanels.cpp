/*
 * Drives the start button of the endless tower panel and the two popups beside it. Whether a
 * suspended run exists is worked out from the last room name in the player's prefs and the
 * device's single-player record, and that decides if the button starts a fight or opens the load
 * popup. Loading either restores the record or asks for a reconnect; deleting wipes record and
 * prefs, then has the open panel work out its button again. The panel and load popup share one set
 * of replaceable record hooks, in which getSpecialDataName is called for the user before the
 * record is queried, loaded or deleted.
 */
#include "ui/modes/DeepDarkPanels.h"

#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SinglePlayerRecord.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewDeepDarkLoadNotification.h"
#include "ui/bind/NewDeepDarkNotification.h"
#include "ui/framework/WhileAlive.h"
#include "ui/bind/NewDeepDarkRewardNotification.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

using core::PlayerPrefsKey;
using core::PlayerPrefsManager;

// Gives an empty string while the localUserId hook is unset, so callers here must cope with an
// empty id.
std::string Uid() {
    auto& s = UIUtils::Account().services();
    return s.localUserId ? s.localUserId() : std::string();
}

// Reads a pref under the local user's id, the same id OnDeleteClick saves under. Callers name T
// explicitly because a literal such as "" would otherwise be deduced as a character array, not
// std::string.
template <class T>
T Pref(PlayerPrefsKey key, const T& def) {
    return PlayerPrefsManager::GetPlayerPrefs<T>(key, def, false, Uid());
}

// Matches the marker anywhere in the name and is case-sensitive: "DeepDark_Town001" passes, while
// "DeepDark" without the underscore does not.
bool IsDeepDarkRoom(const std::string& name) { return !name.empty() && name.find("DeepDark_") != std::string::npos; }

std::string ActiveScene(const engine::Component& c) { return c.GetGameObject().GetWorld().ActiveScene().Name(); }

}  // namespace

// Fills the empty hooks that have a local default on each call, so a hook set by the client is
// kept and one cleared later falls back again. Go through this function rather than the bare
// field; the scene, reconnect and time hooks can still be empty afterwards.
DeepDarkRecordServices& NewDeepDarkNotification::Record() {
    if (!record.getSpecialDataName) record.getSpecialDataName = [](const std::string& uid) { match::SinglePlayerRecord::GetSpecialDataName(uid); };
    if (!record.haveSpecialRecord) record.haveSpecialRecord = [] { return match::SinglePlayerRecord::HaveSpecialRecord(); };
    if (!record.loadSpecialRoomDataAndSet) {
        record.loadSpecialRoomDataAndSet = [] {
            return match::SinglePlayerRecord::LoadSpecialRoomDataAndSet(match::RoomCustomDataManager::Instance());
        };
    }
    if (!record.deleteSpecialRecord) record.deleteSpecialRecord = [](const std::string& uid) { match::SinglePlayerRecord::DeleteSpecialRecord(uid); };
    return record;
}

// Bind has to come first, since SetStartBtn dereferences startBtn_ without a check.
void NewDeepDarkNotification::Awake() {
    Bind<bind::NewDeepDarkNotification>(Layout{"DeepDarkIntroduce", false, true});
    Instance = this;
    SetStartBtn();
}

void NewDeepDarkNotification::OnDestroy() {
    TowerNotification::OnDestroy();
    // Cleared only if it still points here, so destroying an old panel does not drop a newer one
    // that has taken its place.
    if (Instance.Get() == this) Instance = nullptr;
}

int NewDeepDarkNotification::UnlockItemId() const { return static_cast<int>(player::UnlockItem::EndlessMap); }

void NewDeepDarkNotification::SetCaption(const std::string& text) {
    engine::GameObject* label = startBtn_->GetGameObject().Find("Label");
    if (label == nullptr) return;
    if (auto* t = label->GetComponent<engine::Text>()) t->text = text;
}

// Can be run repeatedly: Awake calls it, and so does OnDeleteClick once the saved run is gone.
void NewDeepDarkNotification::SetStartBtn() {
    // Without this, a second run would leave the earlier handler attached, and one click could
    // both open the load popup and start a fight.
    startBtn_->onClick.Clear();
    const std::string roomName = Pref<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, "");
    Record().getSpecialDataName(Uid());
    if (selfBestTitle_) selfBestTitle_->SetActive(false);
    // Both signs are needed: a record left by a room of another kind does not count, and the
    // record is not queried when the name fails.
    savedRun_ = IsDeepDarkRoom(roomName) && Record().haveSpecialRecord();
    if (!savedRun_) {
        SetCaption(core::Utils::GetTranslationSafely("开始战斗"));
        if (selfBestText_) {
            selfBestText_->GetGameObject().SetActive(false);
            selfBestText_->text.clear();
        }
        ui::OnClick(*startBtn_, *this, [this] { OnStartBtnClick(); });
        return;
    }
    SetCaption(core::Utils::GetTranslationSafely("载入存档"));
    if (selfBestText_) {
        selfBestText_->GetGameObject().SetActive(true);
        selfBestText_->text = core::Utils::GetTranslationSafely(core::Format(
            "挑战进行中，当前：<color=#F7C323>{0}层</color>", std::to_string(Pref<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, 0))));
    }
    ui::OnClick(*startBtn_, *this, [this] { OnShowLoad(); });
}

void NewDeepDarkNotification::OnShowLoad() {
    Popups::ShowNewDeepDarkLoadNotification(Pref<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, 0),
                                            Pref<std::string>(PlayerPrefsKey::DeepDarkGameTime, ""));
}

void NewDeepDarkNotification::GetRankEndless() { rankTab_->GetRankEndless(); }

// Replaces the tower's requests on show: the endless ranking is fetched here and again whenever
// the ranking tab is chosen.
void NewDeepDarkNotification::SendShowRequests() {
    GetRankEndless();
    playTabView_->SendLevelTreasure();
}

void NewDeepDarkNotification::OnRankingTabChosen() { GetRankEndless(); }

void NewDeepDarkNotification::OnShowRewardBtnClick() { UINotificationUtil::ShowNewDeepDarkRewardNotification(); }

void NewDeepDarkNotification::EnterRoom() {
    if (services.enterGameInRoom) services.enterGameInRoom("DeepDark_Town001");
    auto& account = UIUtils::Account();
    if (account.services().logEvent) {
        // The "5" is the value of kGameType written out as text, so a change to that constant does
        // not reach this event. A room name not yet set is logged as empty.
        account.services().logEvent(40001, {match::RoomCustomDataManager::Instance().roomName.value_or(""), "5", "", Uid()});
    }
}

// ---- load popup ---------------------------------------------------------------------------------

void NewDeepDarkLoadNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewDeepDarkLoadNotification w;
    w.Bind(*this);
    closeBtn_ = w.lClose;
    loadBtn_ = w.lLoad;
    deleteBtn_ = w.lDelete;
    floorText_ = w.lFloor;
    timeText_ = w.lTime;
    social::PopupOf(*this).SetData(this);
    OnClick(*closeBtn_, [this] { social::PopupOf(*this).Hide(); });
    OnClick(*loadBtn_, &NewDeepDarkLoadNotification::OnLoadClick);
    OnClick(*deleteBtn_, &NewDeepDarkLoadNotification::OnDeleteClick);
}

void NewDeepDarkLoadNotification::Show(int level, const std::string& time) {
    BaseUIPanel::Show();
    // The qualified name calls PopupElement's own Show directly, without virtual dispatch to an
    // override.
    social::PopupOf(*this).PopupElement::Show();
    level_ = level;
    passTime_ = time;
    static constexpr const char* kLine = "{0}<color=#FFFFFF>{1}</color>";
    floorText_->text = core::Format(kLine, core::Utils::GetTranslationSafely("层数："), std::to_string(level));
    timeText_->text = core::Format(kLine, core::Utils::GetTranslationSafely("时间："), time);
}

// Does nothing unless the last room was a deep dark one. Otherwise it puts the shop time back,
// then picks between the local record and a reconnect.
void NewDeepDarkLoadNotification::OnLoadClick() {
    if (!IsDeepDarkRoom(Pref<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, ""))) return;
    DeepDarkRecordServices& r = NewDeepDarkNotification::Record();
    const sim::FP shopTime = sim::FP::FromFloat(Pref<float>(PlayerPrefsKey::DeepDarkShopTime, 0.0f));
    // Done ahead of the scene check, so the stored shop time is applied on the reconnect path too.
    if (r.setDifferenceTime) r.setDifferenceTime(shopTime);
    r.getSpecialDataName(Uid());
    // The first source that is set wins: this mode's hook, then the tower's, then the world's
    // active scene.
    const std::string scene = r.sceneName                             ? r.sceneName()
                              : TowerNotification::services.sceneName ? TowerNotification::services.sceneName()
                                                                      : ActiveScene(*this);
    // In "Lobby" with a record, the run is loaded from the device; in "Lobby" without one, or in
    // any other scene, control falls through to the reconnect check.
    if ((scene == "Room" || scene == "Lobby") && r.haveSpecialRecord()) {
        // An unreadable file leaves everything as it was.
        if (r.loadSpecialRoomDataAndSet()) {
            // The scene step runs only after the room data has been set. RequiredHook guards the
            // call, as invoking an empty std::function would throw.
            if (engine::RequiredHook(r.setSceneSingleRecord, "DeepDarkRecordServices.setSceneSingleRecord", "the client's lobby (app::ClientSession)"))
                r.setSceneSingleRecord();
        }
        // Also reached when the file could not be read, so a failed load does not turn into a
        // reconnect.
        return;
    }
    if (engine::RequiredHook(r.checkReconnectRoom, "DeepDarkRecordServices.checkReconnectRoom", "the client's lobby (app::ClientSession)"))
        r.checkReconnectRoom();
}

// The record and prefs are cleared before the panel is refreshed, because SetStartBtn reads them
// again.
void NewDeepDarkLoadNotification::OnDeleteClick() {
    DeepDarkRecordServices& r = NewDeepDarkNotification::Record();
    const std::string uid = Uid();
    r.getSpecialDataName(uid);
    r.deleteSpecialRecord(uid);
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, "", uid);
    PlayerPrefsManager::SavePlayerPrefs<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, 0, uid);
    // An empty name fails IsDeepDarkRoom, which alone is enough to turn the button back to
    // starting a new fight.
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, "", uid);
    PlayerPrefsManager::SavePlayerPrefs<float>(PlayerPrefsKey::DeepDarkShopTime, 0.0f, uid);
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinServerRoomName, "", uid);
    if (r.setDifferenceTime) r.setDifferenceTime(sim::FP::Zero);
    // Instance is null when no such panel is alive; the deletion is complete without it.
    if (NewDeepDarkNotification* panel = NewDeepDarkNotification::Instance.Get()) panel->SetStartBtn();
    social::PopupOf(*this).Hide();
}

// ---- reward popup -------------------------------------------------------------------------------

void NewDeepDarkRewardNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewDeepDarkRewardNotification w;
    w.Bind(*this);
    engine::Popup& popup = social::PopupOf(*this);
    popup.SetData(this);
    const std::string crystal = core::Utils::GetTranslationSafely("魔晶");
    // Appends the translated unit to the text already in the layout. It belongs in Awake, since
    // doing it in Show would add the unit again at every opening.
    for (engine::Text* t : core::Utils::FindComponentArray<engine::Text>(popup.GetTransform(), "Text", -1)) {
        if (t) t->text += crystal;
    }
    w.dWarn->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize("DeepDarkRewardTips", 0);
    OnClick(*w.dClose, [this] { social::PopupOf(*this).Hide(); });
}

void NewDeepDarkRewardNotification::Show() {
    BaseUIPanel::Show();
    social::PopupOf(*this).PopupElement::Show();
}

namespace Popups {
void ShowNewDeepDarkNotification(bool canEnter) {
    UINotificationUtil::PanelOf<NewDeepDarkNotification>(UINotificationUtil::NewDeepDarkNotification).Show(canEnter);
}
void ShowNewDeepDarkLoadNotification(int level, const std::string& passTime) {
    UINotificationUtil::Open<NewDeepDarkLoadNotification>(UINotificationUtil::NewDeepDarkLoadNotification, level, passTime);
}
}  // namespace Popups

}  // namespace ui
