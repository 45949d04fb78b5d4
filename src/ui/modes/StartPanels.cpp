/*
 * Runs the panels from which a room starts a mode, and the popup for removing an offline player.
 * The helpers at the top reach the room, the message queue and the log, taking an override where
 * one is set and the match services or room link otherwise. The enter buttons pass through
 * StartRoomAfterCountdown, which checks the connection once more before the scene is entered, and
 * only the master's call moves the room. The kingdom chooser keeps its choice both in
 * curSelectRow_ and in the account, and its lock marks serve as the lock state. The long map also
 * sends its charges before it asks for the scene.
 */
#include "ui/modes/StartPanels.h"

#include <algorithm>
#include <stdexcept>

#include "battle/characters/InputMessages.h"
#include "battle/characters/InputServices.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/GameTypeRewardIntroduceConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/room/NuvonNetwork.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "net/ApiMessage.h"
#include "ui/bind/ActiveSideNotificaion.h"
#include "ui/bind/ChooseBigMapNotification.h"
#include "ui/bind/KickOutNotification.h"
#include "ui/bind/LongMapEnterNotificaion.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/modes/DeepDarkPanels.h"
#include "ui/modes/TowerPanels.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/Widgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
using player::UnlockItem;
using BigMapRow = config::BigMapIntroduceConfigRow;

constexpr int kGameTypeEvent = 40001;


// ---- the room front-end, from the overrides or the room client ----

StartPanelServices* O() { return StartPanelServices::overrides; }
match::BattleSceneServices& Scene() { return match::CustomTandemManager::Services(); }
match::RoomCustomDataManager& Room() { return match::RoomCustomDataManager::Instance(); }

// Like the helpers below, this tests the single override as well as the override set, so a partly
// filled set still falls back for the rest.
bool Connected() {
    if (O() && O()->isConnected) return O()->isConnected();
    return room::NuvonNetwork::CustomIsConnected();
}
// Without a room link nobody counts as master, so EnterGameInRoom does nothing.
bool Master() {
    if (O() && O()->isMasterClient) return O()->isMasterClient();
    const match::IRoomLink* link = Room().link();
    return link && link->IsMasterClient();
}
void EnterGameInRoom(const std::string& scene) {
    // Only the master moves the room; every peer then loads the scene.
    if (!Master()) return;
    if (O() && O()->enterGameInRoom) O()->enterGameInRoom(scene);
    else engine::Logger::Warning("start panel: no room front-end; scene " + scene + " not entered");
}
// Returns 0 when there is neither an override nor a room link.
int OwnPlayerId() {
    if (O() && O()->localPlayerId) return O()->localPlayerId();
    const match::IRoomLink* link = Room().link();
    return link ? link->LocalPlayerId() : 0;
}
std::vector<std::pair<int, std::string>> RoomPlayers() {
    if (O() && O()->roomPlayers) return O()->roomPlayers();
    std::vector<std::pair<int, std::string>> out;
    if (const match::IRoomLink* link = Room().link()) {
        // A player whose user id is not known stays in the list with an empty string, so lookups
        // by player id still find the entry.
        for (int id : link->PlayerIds()) out.emplace_back(id, Scene().RoomUserId(id).value_or(""));
    }
    return out;
}
// Without a link the property is dropped silently; callers that need the value at once must also
// set it locally.
void SetRoomProperty(const std::string& key, int value) {
    if (O() && O()->setRoomProperty) return O()->setRoomProperty(key, value);
    if (match::IRoomLink* link = Room().link()) {
        room::Hashtable properties;
        properties.Set(room::Value(key), room::Value(value));
        link->SetRoomCustomProperties(properties, nullptr);
    }
}
std::string LocalUserId() { return O() && O()->localUserId ? O()->localUserId() : Scene().LocalUserId(); }
void Send(const std::shared_ptr<net::BaseProtocol>& m) {
    if (O() && O()->send) O()->send(m);
    else Scene().Send(m);
}
// The result may be null, which QueuedWithId treats as an empty queue.
const std::vector<std::shared_ptr<net::BaseProtocol>>* Queued(const std::string& uid) {
    return O() && O()->queued ? O()->queued(uid) : Scene().Queued(uid);
}
void QueueResend(const std::string& uid, const std::shared_ptr<net::BaseProtocol>& m) {
    if (O() && O()->queueResend) O()->queueResend(uid, m);
    else Scene().QueueResend(uid, m);
}
void LogEvent(int event, const std::vector<std::string>& values) {
    if (O() && O()->logEvent) O()->logEvent(event, values);
    else engine::Logger::Info("start panel: event " + std::to_string(event) + " not sent (no log front-end)");
}
int LockstepPlayers() {
    if (O() && O()->lockstepPlayers) return O()->lockstepPlayers();
    const auto* players = sim::TandemManager::Players();
    return players ? static_cast<int>(players->size()) : 0;
}

template <class M>
bool QueuedWithId(const std::string& uid, const std::string& id) {
    if (const auto* list = Queued(uid)) {
        for (const auto& m : *list) {
            // The cast limits the match to messages of type M, so another kind of message with the
            // same id does not block a charge. A missing id compares as an empty string.
            if (const auto* same = dynamic_cast<const M*>(m.get()); same && same->id.value_or("") == id) return true;
        }
    }
    return false;
}

// Sent at once and kept in the resend queue by its id until the server confirms it; a charge
// already queued under the id is not sent again.
template <class M>
bool ChargeOnce(const std::shared_ptr<M>& m) {
    // The queue is searched before sending, since the message would otherwise find itself. The
    // result is true only when this call sent it, which lets the caller lower its local balance
    // once per charge.
    const std::string uid = LocalUserId();
    if (QueuedWithId<M>(uid, m->id.value_or(""))) return false;
    Send(m);
    QueueResend(uid, m);
    return true;
}

bool HoldsUnlock(int unlockItem) { return UIUtils::Account().data().unlockItemSet.contains(unlockItem); }

// The button's look; the pressed sprite is kept by the panel (the stand-in button has no
// sprite states).
std::string SetButtonSprites(engine::Button& b, const std::string& normal, const std::string& pressed) {
    if (auto* img = b.GetGameObject().GetComponent<engine::Image>()) social::SetSprite(*img, normal);
    return pressed;
}

// Red goes into the highest byte and alpha into the lowest: (254, 93, 255, 255) becomes
// 0xFE5DFFFF. Channels must stay within 0 to 255, or they spill into their neighbour.
engine::Color Rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
    return engine::Color::FromRgba8((r << 24) | (g << 16) | (b << 8) | a);
}

// Walks the whole tree below root, depth first, and appends to out. It matches by prefix only, so
// the caller still has to compare full names; root itself is not tested.
void FindNumbered(engine::GameObject& root, const std::string& base, std::vector<engine::GameObject*>& out) {
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        engine::GameObject& c = root.Child(i);
        if (c.Name().rfind(base, 0) == 0) out.push_back(&c);
        FindNumbered(c, base, out);
    }
}

// The name of the sprite on the object's image. The content has no UI atlases, so a template
// cannot name one: an image without a sprite is named by its object.
std::string TrimmedSpriteName(const engine::GameObject& go) {
    const auto* img = go.GetComponent<engine::Image>();
    std::string name = img && img->sprite ? img->sprite->name : social::SpritePathOf(go);
    if (name.empty()) name = go.Name();
    // Drops the folder part: "BigMapUI/Sea" becomes "Sea", and a name without a slash stays whole.
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    return name;
}

}  // namespace

// The entry runs from the countdown's callback, well after the click. Anything it captures must
// still be valid then, so callers pass copied values or a WhileAlive wrapper.
void StartRoomAfterCountdown(std::function<void()> entry) {
    UINotificationUtil::ShowRoomStartCountNotification(
        [entry = std::move(entry)] {
            // Tested when the callback runs, because the connection may drop during the countdown.
            // The countdown popup is then closed by hand and the entry is not run.
            if (!Connected()) {
                UINotificationUtil::HideNotification(UINotificationUtil::RoomStartCountNotification);
                Popups::ShowToast(GetTranslationSafely("网络错误"));
                return;
            }
            entry();
        },
        true);
}

// Slots are the children Item1, Item2 and so on, up to the first missing number. With 3 materials
// and 5 slots, Item1 to Item3 are shown and the other two hidden; materials beyond the last slot
// are not drawn.
void ShowRewardGrid(engine::GameObject& grid, const std::string& key) {
    const auto row = config::GameTypeRewardIntroduceConfig::Current().TryGet(key);
    if (!row) throw std::out_of_range("GameTypeRewardIntroduceConfig has no row \"" + key + "\"");
    const std::size_t n = row->GetMaterial ? row->GetMaterial->size() : 0;
    for (std::size_t i = 0;; ++i) {
        engine::GameObject* slot = grid.Find("Item" + std::to_string(i + 1));
        if (slot == nullptr) break;
        slot->SetActive(i < n);
        if (i >= n) continue;
        const auto material = config::MaterialConfig::Current().TryGet((*row->GetMaterial)[i]);
        // A material without a row leaves its slot visible with the picture it already had.
        if (auto* img = slot->GetComponent<engine::Image>(); img && material) social::SetSprite(*img, material->UISpritePathSmall);
    }
}

// ---- the kingdom choice of the adventure map ----

namespace {

// The unlock items that open one kingdom, for the normal and the nightmare difficulty. The index
// in kLocks is the kingdom's position, which is also the index of its lock mark.
struct LockItems {
    int normal;  // -1: never locked
    int nightmare;
};
constexpr LockItems kLocks[] = {
    {-1, static_cast<int>(UnlockItem::SnowDifficulty)},
    {static_cast<int>(UnlockItem::WildForest), static_cast<int>(UnlockItem::WildForestDifficulty)},
    {static_cast<int>(UnlockItem::HalloweenForest), static_cast<int>(UnlockItem::HalloweenForestDifficulty)},
    {static_cast<int>(UnlockItem::Sea), static_cast<int>(UnlockItem::SeaDifficulty)},
};

// The unlock row a locked kingdom names: positions past the table take the last one.
int LockRowOf(int position, int difficulty) {
    // Position 7 is clamped to 3. Position 0 on normal difficulty has no unlock item (-1), so it
    // takes the last kingdom's item and the result can always serve as a table position.
    const std::size_t p = static_cast<std::size_t>(std::clamp(position, 0, 3));
    if (difficulty == 1) return kLocks[p].nightmare;
    return p == 0 ? kLocks[3].normal : kLocks[p].normal;
}

// True until the account has passed a game; it selects the "BigMapFirst" scene and rewards over
// the plain "BigMap" ones.
bool FirstTimer() { return UIUtils::Account().data().passGameTime == 0; }

}  // namespace

void ChooseBigMapNotification::KingdomSelectBtn::SetHighLight(const BigMapRow* current) const {
    // Compares addresses and not ids, so the button's row and the current row must be the same
    // object from the table. A button without a row is never lit.
    if (selectImage) selectImage->GetGameObject().SetActive(row && row.get() == current);
}

void ChooseBigMapNotification::KingdomSelectBtn::ChangeHighLight(int difficulty) const {
    if (!selectImage || !row) return;
    // For the row "Sea" this gives "BigMapUI/SeaLight" on normal and "BigMapUI/SeaLight_purple"
    // otherwise.
    social::SetSprite(*selectImage, core::Format(difficulty != 0 ? "BigMapUI/{0}Light_purple" : "BigMapUI/{0}Light", row->ID));
}

// The order matters: the buttons and curSelectRow_ must exist before the highlight and
// introduction are drawn, and UpdateDifficultyView must set the lock marks before the enter sound
// is chosen from them.
void ChooseBigMapNotification::Awake() {
    BaseUIPanel::Awake();
    bind::ChooseBigMapNotification w;
    w.Bind(*this);
    mapNameText_ = w.cbName->GetComponent<DoubleText>();
    if (!mapNameText_) throw std::runtime_error("ChooseBigMapNotification: the map name has no DoubleText");
    mapIntroduceText_ = w.cbIntro;
    enterBtn_ = w.cbEnter;
    noOpenTextObj_ = &w.cbNoOpen->GetGameObject();
    cancelBtn_ = w.cbCancel;
    difficultyBtn_ = w.cbDiffBtn;
    difficultyText_ = w.cbDiffText;
    difficultyIconObj_ = &w.cbDiffIcon->GetGameObject();
    mapImage_ = w.cbMapImg;
    rewardGridObj_ = w.cbReward;
    difficultyBgImage_ = w.cbDiffBg;
    difficultyImage_ = w.cbDiffImg;
    enterBtnNormalTextObj_ = &w.cbEnterN->GetGameObject();
    enterBtnDifficultyTextObj_ = &w.cbEnterD->GetGameObject();
    // Image1 lands at index 0, so a mark's index equals its kingdom's position. The first missing
    // number ends the list.
    for (int i = 1;; ++i) {
        engine::GameObject* mark = w.cbLocks->Find("Image" + std::to_string(i));
        if (mark == nullptr) break;
        lockObjArray_.emplace_back(mark);
    }
    notification_ = GetComponent<engine::Popup>();

    const auto& table = config::BigMapIntroduceConfig::Current();
    std::vector<engine::GameObject*> found;
    FindNumbered(GetGameObject(), "KingdomSelectBtn", found);
    // The tree search returns buttons in layout order, so they are picked again by exact name in
    // number order. A gap ends the loop: with 1, 2 and 4 present, only the first two are wired.
    for (int i = 1;; ++i) {
        const auto at = std::find_if(found.begin(), found.end(), [&](engine::GameObject* g) { return g->Name() == "KingdomSelectBtn" + std::to_string(i); });
        if (at == found.end()) break;
        engine::GameObject* go = *at;
        KingdomSelectBtn btn;
        btn.button = go->GetComponent<engine::Button>();
        if (!btn.button) throw std::runtime_error("ChooseBigMapNotification: " + go->Name() + " has no button");
        // Child 0 is the kingdom's picture and child 1 its highlight. A button with two children
        // or fewer gets no row, and clicking it shows the not-open tip.
        if (go->ChildCount() > 2) {
            btn.selectImage = go->Child(1).GetComponent<engine::Image>();
            btn.row = table.Get(TrimmedSpriteName(go->Child(0)));
            // The row's key is the button's picture in the map chooser's atlas.
            if (auto* icon = go->Child(0).GetComponent<engine::Image>(); icon && !icon->sprite) social::SetSprite(*icon, "BigMapUI/" + btn.row->ID);
            btn.index = table.TryGetListIndex(btn.row->ID);
            if (btn.selectImage) btn.selectImage->GetGameObject().SetActive(false);
        }
        // The handler holds its own copy of the row pointer, because btn is moved into the array
        // on the next line.
        OnClick(*btn.button, [this, row = btn.row] { OnSelectBtnClick(row); });
        selectBtnArray_.push_back(std::move(btn));
    }
    // A stored position past the table (a kingdom since removed) starts on the first.
    const auto& rows = table.rowList();
    if (rows.empty()) throw std::runtime_error("ChooseBigMapNotification: BigMapIntroduceConfig has no kingdom");
    const int last = UIUtils::Account().lastSelectBigMap();
    if (last < 0 || static_cast<std::size_t>(last) >= rows.size()) {
        engine::Logger::Warning("ChooseBigMapNotification: stored kingdom " + std::to_string(last) + " is past the table; the first is chosen");
        // The stored position is corrected as well, because the lock check and the enter sound
        // read it from the account and not from curSelectRow_.
        UIUtils::Account().SetLastSelectBigMap(0);
        curSelectRow_ = rows.front();
    } else {
        curSelectRow_ = rows[static_cast<std::size_t>(last)];
    }
    // From here on curSelectRow_ is not null, which SetBigMapIntroduce and EnterSceneName rely on
    // when they dereference it.
    SetSelectBtnHighLight();
    SetBigMapIntroduce();

    if (engine::GameObject* tip = noOpenTextObj_->Parent()) {
        noOpenTextGlideAnimation_ = tip->GetComponent<engine::TweenAnimation>();
        noOpenCanvasGroup_ = tip->GetComponent<engine::CanvasGroup>();
    }
    // The tip stays invisible until a button without a row is clicked.
    if (noOpenCanvasGroup_) noOpenCanvasGroup_->alpha = 0.0f;
    OnClick(*cancelBtn_, &ChooseBigMapNotification::OnCancelBtnClick);
    OnClick(*enterBtn_, &ChooseBigMapNotification::OnEnterBtnClick);
    OnClick(*difficultyBtn_, &ChooseBigMapNotification::OnDifficultyBtnClick);
    UpdateDifficultyView();
    // The marks are drawn only now: the sound follows them.
    UpdateEnterSound();
}

void ChooseBigMapNotification::OnSelectBtnClick(const std::shared_ptr<const BigMapRow>& row) {
    engine::TweenAnimation* glide = noOpenTextGlideAnimation_.Get();
    // A button without a kingdom shows the tip and leaves the current choice alone.
    if (!row) {
        if (noOpenCanvasGroup_) noOpenCanvasGroup_->alpha = 1.0f;
        if (glide) {
            glide->CreateTween().Play();
        }
        return;
    }
    // A tip still playing is stopped before the choice is compared, so clicking the current
    // kingdom again also ends it.
    if (glide && glide->tween && glide->tween->IsPlaying()) glide->tween->Kill(true);
    if (row == curSelectRow_) return;
    curSelectRow_ = row;
    // Stored before the redraw, since SetBigMapIntroduce ends by choosing the enter sound for the
    // stored position.
    UIUtils::Account().SetLastSelectBigMap(config::BigMapIntroduceConfig::Current().TryGetListIndex(row->ID));
    SetSelectBtnHighLight();
    SetBigMapIntroduce();
}

void ChooseBigMapNotification::SetSelectBtnHighLight() {
    for (const KingdomSelectBtn& b : selectBtnArray_) b.SetHighLight(curSelectRow_.get());
}

// The mark's own active flag is the lock state, so the answer follows the difficulty last drawn by
// UpdateDifficultyView. A position without a mark counts as open.
bool ChooseBigMapNotification::LockShown(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= lockObjArray_.size()) return false;
    return lockObjArray_[static_cast<std::size_t>(position)]->ActiveSelf();
}

void ChooseBigMapNotification::SetBigMapIntroduce() {
    const BigMapRow& row = *curSelectRow_;
    const auto& table = config::BigMapIntroduceConfig::Current();
    mapNameText_->SetText(config::ConfigHelper::ToI2Localize(table.GetI2LocalizeTerm(row.Name_I2Localize)));
    UIUtils::SetDoubleTextColorByBaseBigMap(*mapNameText_, row.BigMapSceneName);
    mapIntroduceText_->text = config::ConfigHelper::ToI2Localize(table.GetI2LocalizeTerm(row.Introduce_I2Localize));
    // "BigMap" becomes "Difficult_BigMap" on nightmare and "BigMapFirst" for a first-time player
    // on normal. The same mapping is in EnterSceneName; the two must agree, or the rewards shown
    // belong to another scene.
    std::string key = row.BigMapSceneName;
    if (curDifficulty_ == 1) key = "Difficult_" + key;
    else if (key == "BigMap" && FirstTimer()) key = "BigMapFirst";
    ShowRewardGrid(*rewardGridObj_, key);
    social::SetSprite(*mapImage_, core::Format("BigMapUI/{0}Title", row.BigMapSceneName));
    UpdateEnterSound();
}

// Has to run after any change of the stored kingdom or of the lock marks, as it reads both.
void ChooseBigMapNotification::UpdateEnterSound() {
    enterClickSound_ = LockShown(UIUtils::Account().lastSelectBigMap()) ? "UI/buttonUnavailable" : "UI/CommonBtn03";
}

void ChooseBigMapNotification::OnDifficultyBtnClick() {
    // The marks are redrawn for the new difficulty first; the sound chosen at the end of
    // SetBigMapIntroduce then reads the new ones.
    curDifficulty_ = curDifficulty_ == 0 ? 1 : 0;
    UpdateDifficultyView();
    // The rewards and the enter sound follow the difficulty as well.
    SetBigMapIntroduce();
}

void ChooseBigMapNotification::UpdateDifficultyView() {
    const bool hard = curDifficulty_ != 0;
    social::SetSprite(*difficultyBgImage_, hard ? "BigMapUI/difficultyIconFlagBar_hard" : "BigMapUI/difficultyIconFlagBar_normal");
    social::SetSprite(*difficultyImage_, hard ? "BigMapUI/difficultyIcon_hard" : "BigMapUI/difficultyIcon_normal");
    if (auto* img = difficultyBtn_->GetGameObject().GetComponent<engine::Image>())
        social::SetSprite(*img, hard ? "BigMapUI/difficultyChangeIcon_fromHard" : "BigMapUI/difficultyChangeIcon_fromNormal");
    enterPressedSprite_ = SetButtonSprites(*enterBtn_, hard ? "CommonButtonUI/ButtonWoodenBigPurple_0" : "CommonButtonUI/ButtonWoodenBigGreen_0",
                     hard ? "CommonButtonUI/ButtonWoodenBigPurple_1" : "CommonButtonUI/ButtonWoodenBigGreen_1");
    difficultyText_->text = GetTranslationSafely(hard ? "噩梦难度" : "普通难度");
    difficultyText_->color = hard ? Rgba(254, 93, 255, 255) : Rgba(135, 255, 75, 255);
    difficultyIconObj_->SetActive(hard);
    enterBtnDifficultyTextObj_->SetActive(hard);
    enterBtnNormalTextObj_->SetActive(!hard);
    // Stops at the shorter of the marks and the table. A mark shows when the kingdom has an unlock
    // item for this difficulty and the account lacks it; the -1 of the first kingdom therefore
    // never shows one on normal.
    for (std::size_t p = 0; p < lockObjArray_.size() && p < std::size(kLocks); ++p) {
        const int item = hard ? kLocks[p].nightmare : kLocks[p].normal;
        lockObjArray_[p]->SetActive(item >= 0 && !HoldsUnlock(item));
    }
    for (const KingdomSelectBtn& b : selectBtnArray_) b.ChangeHighLight(curDifficulty_);
}

std::string ChooseBigMapNotification::EnterSceneName() const {
    std::string scene = curSelectRow_->BigMapSceneName;
    if (curDifficulty_ == 1) scene = "Difficult_" + scene;
    // Cannot match once the nightmare prefix is on, so a first-time player on nightmare still gets
    // "Difficult_BigMap".
    if (scene == "BigMap" && FirstTimer()) scene = "BigMapFirst";
    return scene;
}

void ChooseBigMapNotification::OnEnterBtnClick() {
    const int p = UIUtils::Account().lastSelectBigMap();
    // A locked kingdom explains itself in a toast and starts no countdown. The unlock item's
    // number is used directly as a position in UnlockItemConfig.
    if (LockShown(p)) {
        const auto row = config::UnlockItemConfig::Current().GetAt(LockRowOf(p, curDifficulty_));
        if (!row) throw std::out_of_range("UnlockItemConfig has no row at position " + std::to_string(LockRowOf(p, curDifficulty_)));
        Popups::ShowToast(core::Utils::GetWhyUnlockItemLockStr(*row));
        return;
    }
    // The scene name is worked out at the click and copied, so a different choice during the
    // countdown does not change where the room goes, and the callback does not need the panel.
    StartRoomAfterCountdown([scene = EnterSceneName()] { EnterGameInRoom(scene); });
}

void ChooseBigMapNotification::OnCancelBtnClick() { notification_->Hide(); }

// ---- the long map's entry ----

void LongMapEnterNotificaion::Awake() {
    BaseUIPanel::Awake();
    bind::LongMapEnterNotificaion w;
    w.Bind(*this);
    enterBtn_ = w.lmEnter;
    rewardGridObj_ = w.lmReward;
    leftBgImg_ = w.lmLeftBg;
    modeText_ = w.lmMode;
    OnClick(*enterBtn_, &LongMapEnterNotificaion::OnEnterBtnClick);
    ListenReply(&LongMapEnterNotificaion::OnUseMaterialCallBack);
}

// The argument decides only the look and the rewards. OnShow and Entry read the room's difficulty,
// so the caller must pass the same value or the panel shows a different map from the one entered.
void LongMapEnterNotificaion::Show(int difficulty) {
    Show();
    GetGameObject().GetComponent<engine::Popup>()->Show();
    const bool hard = difficulty == 1 || difficulty == 2;
    enterPressedSprite_ = SetButtonSprites(*enterBtn_, hard ? "CommonButtonUI/ButtonWoodenBigPurple_0" : "CommonButtonUI/ButtonWoodenBigGreen_0",
                     hard ? "CommonButtonUI/ButtonWoodenBigPurple_1" : "CommonButtonUI/ButtonWoodenBigGreen_1");
    // The label and its DoubleText are optional; without them the button keeps its template
    // colours.
    if (engine::GameObject* label = enterBtn_->GetGameObject().Find("Label")) {
        if (auto* text = label->GetComponent<DoubleText>()) {
            if (hard) text->SetColor(Rgba(206, 111, 208, 255), Rgba(254, 189, 255, 255));
            else text->SetColor(Rgba(7, 76, 24, 255), Rgba(196, 250, 209, 255));
        }
    }
    social::SetSprite(*leftBgImg_, difficulty == 1   ? "NewLongMapEnterNotificaion/hardMapBigIcon"
                                   : difficulty == 2 ? "NewLongMapEnterNotificaion/ChapterIII_MapBigIcon"
                                                     : "NewLongMapEnterNotificaion/noramlMapBigIcon");
    ShowRewardGrid(*rewardGridObj_, difficulty == 1 ? "LongMapDifficulty" : difficulty == 2 ? "LongMapChapterIII" : "LongMap");
}

void LongMapEnterNotificaion::OnShow() {
    BaseUIPanel::OnShow();
    // Difficulties other than 0, 1 and 2 leave the text as it was.
    const int d = Room().difficulty;
    if (d == 0 || d == 1) modeText_->text = GetTranslationSafely("巡夜道场介绍");
    else if (d == 2) modeText_->text = GetTranslationSafely("AbyssIntroduction");
}

void LongMapEnterNotificaion::OnEnterBtnClick() {
    if (!Connected()) return;
    // Entry uses the panel's members, and the panel may be gone when the countdown ends.
    // WhileAlive ties the callback to the panel's lifetime.
    StartRoomAfterCountdown(WhileAlive([this] { Entry(); }));
}

// Runs on each client whose countdown ends, master or not: each one charges its own account, while
// the scene request takes effect only on the master. Difficulty 0 is free and leaves early; the
// others look up the price, send the charges, ask for the scene and log the start, in that order.
void LongMapEnterNotificaion::Entry() {
    match::RoomCustomDataManager& room = Room();
    const int d = room.difficulty;
    if (d == 0) {
        EnterGameInRoom("LongMap");
        GameTypeRecond(std::to_string(d));
        return;
    }
    // The first chapter's price is known before the room moves: without it nobody enters free.
    // Only the difficult map and the third chapter have a price.
    const char* costRow = d == 1 ? "CostVitality" : d == 2 ? "CostAbyssVitality" : nullptr;
    const auto setting = costRow ? config::BaseSettingConfig::Current().TryGet(costRow) : nullptr;
    // Returns before anything is charged or moved, so a missing price leaves the room as it was
    // and reports the failure to the player.
    if (costRow && (!setting || !setting->Value3 || setting->Value3->empty())) {
        engine::Logger::Error(std::string("LongMapEnterNotificaion: no ") + costRow + " cost; the room stays");
        UINotificationUtil::HideNotification(UINotificationUtil::RoomStartCountNotification);
        UINotificationUtil::ShowRoomStartFailure(GetTranslationSafely("配置错误"));
        return;
    }
    // A difficulty without a cost row has no setting, so its cost is 0 and no vitality charge is
    // made.
    const int cost = setting ? setting->Value3->front() : 0;
    const std::string uid = LocalUserId();
    const std::string roomName = room.roomName.value_or("");
    const std::string base = d == 2 ? "LongMapDifficultyDP" : "LongMapDifficulty";
    const int own = OwnPlayerId();
    std::shared_ptr<net::C2S_UseMaterial> material;
    if (auto it = room.playerSelectLightFactorDic.find(own); it != room.playerSelectLightFactorDic.end() && it->second &&
                                                             !it->second->empty()) {
        const std::vector<int32_t>& ids = *it->second;
        // The number of chosen factors picks the scene: three factors on difficulty 1 give
        // "LongMapDifficulty3", and on difficulty 2 "LongMapDifficultyDP3". Without factors the
        // base name is used alone.
        sceneName_ = base + std::to_string(ids.size());
        if (Master()) {
            // The player id is stored plus 100 and read back with % 100: id 2 becomes 102 and
            // gives 2 again. This holds only for ids below 100. The local field is set besides the
            // room property so that the search just below already sees the new value.
            room.curskyBattleMobseNum = own + 100;
            SetRoomProperty("CurSkyBattleMobseNum", own + 100);
        }
        // Stays empty when no player in the room has the stored id.
        std::string capUid;
        for (const auto& [id, userId] : RoomPlayers()) {
            if (id == room.curskyBattleMobseNum % 100) capUid = userId;
        }
        // The cast is not checked at run time; it relies on FactorMaterialUse building a
        // C2S_UseMaterial.
        material = std::static_pointer_cast<net::C2S_UseMaterial>(match::FactorMaterialUse(uid, capUid, roomName, ids));
    } else {
        sceneName_ = base;
    }
    // Charged before the scene changes, each under its id: the vitality charge is kept in the
    // resend queue until confirmed (a lost connection neither drops it nor takes it twice); the
    // queue keeps no material use, which the server takes once by its id.
    if (material) ChargeOnce(material);
    auto use = std::make_shared<net::C2S_UseVitality>();
    use->uid = uid;
    use->num = cost;
    use->type = 0;
    // Built from the room's name, so entering again from the same room while the charge is still
    // queued repeats the id and ChargeOnce does not send it twice.
    use->id = roomName + "1";
    use->time = UIUtils::NowUnixSeconds();
    // The local balance drops only if the charge was sent by this very call. With a cost of 20,
    // the first call takes 20 and a repeat with the charge still queued takes nothing.
    if (cost > 0 && ChargeOnce(use)) UIUtils::Account().strengthDataManager().curStrength -= cost;
    EnterGameInRoom(*sceneName_);
    GameTypeRecond(std::to_string(d));
}

void LongMapEnterNotificaion::OnUseMaterialCallBack(const net::S2C_UseMaterial& reply) {
    // The scene was set once at entry; a confirmed factor charge changes nothing more.
    if (reply.rtCode != net::ApiMessage::kSuccess) {
        engine::Logger::Warning("LongMapEnterNotificaion: factor use refused (" + std::to_string(reply.rtCode) + ")");
    }
}

// Logs the start with the captain and the other players in separate fields. A lone player is
// logged as captain with no others. For players 1, 2 and 3 with a stored number of 102, player 2
// is the captain and the others read "u1;u3".
void LongMapEnterNotificaion::GameTypeRecond(const std::string& typeIndex) {
    const match::RoomCustomDataManager& room = Room();
    const std::string roomName = room.roomName.value_or("");
    if (LockstepPlayers() == 1) {
        LogEvent(kGameTypeEvent, {roomName, "2", "", LocalUserId(), typeIndex});
        return;
    }
    // Optional, so that a captain who is absent from the room is told apart from one whose user id
    // is merely unknown and empty.
    std::optional<std::string> captain;
    std::string others;
    for (const auto& [id, userId] : RoomPlayers()) {
        if (id == room.curskyBattleMobseNum % 100) {
            captain = userId;
            continue;
        }
        others += (others.empty() ? "" : ";") + userId;
    }
    // Without a captain in the room no event is logged.
    if (!captain) return;
    LogEvent(kGameTypeEvent, {roomName, "2", others, *captain, typeIndex});
}

// ---- the activity map's entry ----

void ActiveSideNotificaion::Awake() {
    BaseUIPanel::Awake();
    bind::ActiveSideNotificaion w;
    w.Bind(*this);
    enterBtn_ = w.asEnter;
    rewardGridObj_ = w.asReward;
    titleTxt_ = w.asTitle;
    introTxt_ = w.asIntro;
    titleTxt_->text = GetTranslationSafely("ActiveSideTitle");
    introTxt_->text = GetTranslationSafely("ActiveSideIntroduce");
    OnClick(*enterBtn_, &ActiveSideNotificaion::OnEnterBtnClick);
    // The template for the reward copies; it has to be found before the first Show, which
    // instantiates from it.
    item_ = &FindChild(*rewardGridObj_, "RewardGrid/Item");
}

void ActiveSideNotificaion::Show() {
    GetGameObject().GetComponent<engine::Popup>()->Show();
    // Adds a fresh set of copies on each call. OnHide removes them, so a show is expected to be
    // followed by a hide before the next.
    UpdateRewardPanel();
}

void ActiveSideNotificaion::UpdateRewardPanel() {
    const auto& row = config::GameTypeRewardIntroduceConfig::Current().Get("AnniversaryMap");
    // The template itself is hidden first, so an activity without materials shows an empty grid
    // and not a sample item.
    item_->SetActive(false);
    if (!row->GetMaterial) return;
    for (int id : *row->GetMaterial) {
        engine::GameObject& copy = GetGameObject().GetWorld().Instantiate(*item_, item_->Parent());
        copy.GetTransform().SetLocalScale({1, 1, 1});
        for (const char* hidden : {"NameText", "RangeText", "FirstPassText"}) {
            if (engine::GameObject* t = copy.Find(hidden)) t->SetActive(false);
        }
        // Unlike ShowRewardGrid, this uses the material's row without a test, so each listed id
        // needs an entry in MaterialConfig.
        if (auto* img = copy.GetComponent<engine::Image>()) social::SetSprite(*img, config::MaterialConfig::Current().Get(id)->UISpritePathSmall);
        copy.SetActive(true);
        itemList_.emplace_back(&copy);
    }
}

void ActiveSideNotificaion::OnHide() {
    for (const auto& copy : itemList_) {
        // A copy may already have been destroyed with its parent; the reference is tested before
        // use.
        if (copy) GetGameObject().GetWorld().DestroyImmediate(*copy);
    }
    itemList_.clear();
    BaseUIPanel::OnHide();
}

void ActiveSideNotificaion::OnEnterBtnClick() {
    // The callback captures nothing, so it needs no lifetime guard, and this mode makes no charge.
    StartRoomAfterCountdown([] { EnterGameInRoom("ActivitySpecial001"); });
}

// ---- removing a teammate who dropped out ----

void KickOutNotification::Awake() {
    BaseUIPanel::Awake();
    bind::KickOutNotification w;
    w.Bind(*this);
    headIconImage_ = w.koHead;
    playerIndexImage_ = w.koIndex;
    nameText_ = w.koName;
    computerBtn_ = w.koComputer;
    kickOutBtn_ = w.koKick;
    OnClick(*computerBtn_, &KickOutNotification::OnComputerBtnClick);
    OnClick(*kickOutBtn_, &KickOutNotification::OnkickOutBtnClick);
}

void KickOutNotification::Show(int trueIndex, std::shared_ptr<const engine::Sprite> headSprite,
                               std::shared_ptr<const engine::Sprite> playerIndexSprite, const std::string& nameStr) {
    Show();
    GetGameObject().GetComponent<engine::Popup>()->Show();
    headIconImage_->sprite = std::move(headSprite);
    playerIndexImage_->sprite = std::move(playerIndexSprite);
    nameText_->text = core::Format(GetTranslationSafely("玩家离线格式"), nameStr);
    // Kept for the kick button, which names the player by this index and not by the text shown.
    trueIndex_ = trueIndex;
}

// Only closes the popup; no message is sent, so the offline player is not removed.
void KickOutNotification::OnComputerBtnClick() { GetGameObject().GetComponent<engine::Popup>()->Hide(); }

void KickOutNotification::OnkickOutBtnClick() {
    // The removal is not applied here: it travels as a message in the local input. The hook takes
    // it if set, otherwise the input device gets it under the current tick, raised to at least 1
    // when the lockstep has not advanced. With neither, it is logged and the popup still closes.
    const std::string message = battle::GetOtherMessage(battle::OtherMessageKeyValue::KickOutPlayer, std::to_string(trueIndex_));
    if (setOtherMessage) setOtherMessage(message);
    else if (battle::IInputDevice* device = battle::InputServices::Get().Device())
        device->SetOtherMessage(std::max(1, sim::TandemManager::Ticks()), message);
    else engine::Logger::Warning("KickOutNotification: no input to carry " + message);
    GetGameObject().GetComponent<engine::Popup>()->Hide();
}

// Maps an opener's name to its panel and returns false for a name it does not know, with nothing
// opened. The difficulty reaches only the long map's entry; the other panels ignore it.
bool OpenStartPanel(const std::string& opener, int difficulty) {
    if (opener == "ShowChooseBigMapNotification") UINotificationUtil::ShowChooseBigMapNotification();
    else if (opener == "ShowLongMapEnterNotificaion") Popups::ShowLongMapEnterNotificaion(difficulty);
    else if (opener == "ShowActiveSideNotificaion") UINotificationUtil::ShowActiveSideNotificaion();
    else if (opener == "ShowTowerNotification") Popups::ShowTowerNotification(true);
    else if (opener == "ShowNewDeepDarkNotification") Popups::ShowNewDeepDarkNotification(true);
    else if (opener == "ShowPuppetCityNotificaion") UINotificationUtil::ShowPuppetCityNotificaion();
    else if (opener == "ShowPhantomTheaterNotificaion") UINotificationUtil::ShowPhantomTheaterNotificaion();
    else return false;
    return true;
}

namespace Popups {
void ShowLongMapEnterNotificaion(int difficulty) {
    UINotificationUtil::Open<LongMapEnterNotificaion>(UINotificationUtil::LongMapEnterNotificaion, difficulty);
}
void ShowKickOutNotificaiton(int trueIndex, std::shared_ptr<const engine::Sprite> headSprite,
                             std::shared_ptr<const engine::Sprite> playerIndexSprite, const std::string& nameStr) {
    UINotificationUtil::Open<KickOutNotification>(UINotificationUtil::KickOutNotification, trueIndex, std::move(headSprite),
                                                  std::move(playerIndexSprite), nameStr);
}
}  // namespace Popups

}  // namespace ui
