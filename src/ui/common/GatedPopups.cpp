/*
 * Fills and times the intro that sets the players against one or more bosses. Awake fills the
 * player side once from the lockstep player list. Boss rows are collected in bossRowList_ by Show,
 * and the first row of a batch starts the timer that later runs PlayBatch for the boss side.
 * ShowVSNotification is the way in: it hands the row to the panel and then shows the popup.
 */
#include "ui/common/GatedPopups.h"

#include <stdexcept>

#include "battle/match/CustomTandemManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/VSNotification.h"
#include "ui/widgets/SpriteManager.h"
#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"
#include "core/text/UtilsText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui {
namespace {

bool InBeginnerGuide() { return match::CustomTandemManager::GetInstance<match::BeginnerGuideCustomTandemManager>() != nullptr; }

std::vector<engine::Ref<engine::Image>> Slots(engine::GameObject& root, const char* path, const char* baseName) {
    std::vector<engine::Ref<engine::Image>> out;
    // A parent that is not found gives an empty list, and the loops over that side's slots then do
    // nothing.
    if (engine::GameObject* parent = root.Find(path)) {
        for (engine::Image* image : core::Utils::FindComponentArray<engine::Image>(parent->GetTransform(), baseName, -1)) {
            out.emplace_back(image);
        }
    }
    return out;
}

// Returns the path even when there is no image or the sprite does not load, so the stored lists
// tell which picture was chosen, not which one is drawn. A failed load leaves the image's present
// sprite in place.
std::string SetSlot(engine::Image* image, const std::string& path) {
    if (image == nullptr) return path;
    image->GetGameObject().SetActive(true);
    if (SpritePtr sprite = SpriteManager::LoadSpriteForce(path)) image->sprite = std::move(sprite);
    return path;
}

}  // namespace

std::string VSNotification::GetSpritePath(const sim::TDPlayerInfo& playerInfo) {
    std::string hero = "BloodMage";
    int skin = 0;
    if (!InBeginnerGuide()) {
        hero.clear();
        const auto& roles = match::RoomCustomDataManager::Instance().playerRoleDataDic;
        if (auto it = roles.find(playerInfo.id); it != roles.end() && it->second) {
            hero = it->second->role.value_or("");
            skin = it->second->curSkin;
        }
    }
    const auto& indices = HeadIconUtil::characterNameIndexDic();
    const auto index = indices.find(hero);
    if (index == indices.end()) return "VSNotification/vsRole_0";
    // The skin number is appended straight after the index: index 3 with skin 2 gives vsRole_32,
    // and skin 0 gives vsRole_3.
    return "VSNotification/vsRole_" + std::to_string(index->second) + (skin != 0 ? std::to_string(skin) : std::string());
}

void VSNotification::Awake() {
    BaseUIPanel::Awake();
    bind::VSNotification w;
    w.Bind(*this);
    playerText_ = w.vPlayer;
    bossText_ = w.vBoss;
    playerImageArray_ = Slots(GetGameObject(), "UIE - Notification Container/Shake/PlayerIcon", "Player");
    bossImageArray_ = Slots(GetGameObject(), "UIE - Notification Container/Shake/BossIcon", "BossImage");

    const std::shared_ptr<sim::TDPlayerInfo> local = sim::TandemManager::LocalPlayer();
    std::vector<std::shared_ptr<sim::TDPlayerInfo>> others;
    if (const auto* players = sim::TandemManager::Players()) {
        for (const auto& p : *players) {
            // Null entries are dropped, and the local player is recognised by id, not by pointer.
            if (p && (!local || p->id != local->id)) others.push_back(p);
        }
    }
    playerSprites_.assign(playerImageArray_.size(), "");
    for (std::size_t k = 0; k < playerImageArray_.size(); ++k) {
        // Slot 0 is the local player's and slot k shows others[k - 1]. With two others and four
        // slots, slots 1 and 2 are filled and slot 3 is hidden. Testing k == 0 first keeps the
        // unsigned k - 1 from wrapping.
        const sim::TDPlayerInfo* who = k == 0 ? local.get() : k - 1 < others.size() ? others[k - 1].get() : nullptr;
        if (who == nullptr) {
            if (engine::Image* image = playerImageArray_[k].Get()) image->GetGameObject().SetActive(false);
            continue;
        }
        playerSprites_[k] = SetSlot(playerImageArray_[k].Get(), GetSpritePath(*who));
    }
    if (playerText_) {
        const std::string name = local ? local->name : std::string();
        playerText_->text = InBeginnerGuide()   ? std::string("英雄弗拉德")
                            : others.empty() ? name
                                             : name + core::Utils::GetTranslationSafely("和冒险伙伴");
    }
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->SetData(this);
}

const BossRow& VSNotification::bossRow() const {
    // Static, because the method returns a reference that must outlive the call.
    static const BossRow none;
    return bossRowList_.empty() ? none : bossRowList_.back();
}

void VSNotification::Show(BossRow bossRow) {
    BaseUIPanel::Show();
    const auto* popup = GetGameObject().GetComponent<engine::Popup>();
    // A batch left from an earlier intro.
    if (popup && !popup->IsVisible() && !bossRowList_.empty()) bossRowList_.clear();
    // An empty list marks the first row of a batch, so this test must come before the push_back.
    // Rows added before the timer fires join the same batch: three calls in a row lead to one
    // PlayBatch with three bosses.
    if (bossRowList_.empty()) {
        core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] { PlayBatch(); }), kBatchSeconds);
    }
    bossRowList_.push_back(std::move(bossRow));
}

void VSNotification::PlayBatch() {
    std::vector<std::string> names;
    bossSprites_.assign(bossImageArray_.size(), "");
    for (std::size_t i = 0; i < bossImageArray_.size(); ++i) {
        engine::Image* image = bossImageArray_[i].Get();
        // A slot past the end of the batch, or one whose row is null, is hidden and adds no name.
        if (i >= bossRowList_.size() || !bossRowList_[i]) {
            if (image) image->GetGameObject().SetActive(false);
            continue;
        }
        const config::PropertyConfigRow& row = *bossRowList_[i];
        bossSprites_[i] = SetSlot(image, row.BossVSSpritePath.empty() ? std::string("VSNotification/BossSamael") : row.BossVSSpritePath);
        names.push_back(core::Utils::GetTranslationSafely(config::PropertyConfig::GetI2LocalizeTerm(row.Name_I2Localize)));
    }
    // A boss beyond the last slot has no name: it adds an empty entry.
    for (std::size_t i = bossImageArray_.size(); i < bossRowList_.size(); ++i) names.emplace_back();
    std::string text;
    // With two slots and bosses A, B and C the text is "A、B、", since the empty third entry still
    // brings its separator.
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? "、" : "") + names[i];
    if (bossText_) bossText_->text = text;
}

void RegisterGatedPopups() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<VSNotification>();
}

namespace Popups {

void ShowVSNotification(BossRow bossRow, bool forceShow) {
    if (InBeginnerGuide() && !forceShow) return;
    engine::Popup& popup = UINotificationUtil::GetPopup(UINotificationUtil::VSNotification);
    // The panel goes before popup.Show() because it drops a left-over batch only while the popup
    // is not visible. In the other order the old rows could stay, and a list that is not empty
    // starts no timer.
    UINotificationUtil::PanelOf<VSNotification>(UINotificationUtil::VSNotification).Show(std::move(bossRow));
    popup.Show();
}

}  // namespace Popups

}  // namespace ui
