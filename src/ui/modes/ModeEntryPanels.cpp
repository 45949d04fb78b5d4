/*
 * Runs the two mode entry popups and fills the reward grid. A popup binds its widgets on waking,
 * builds one icon per material when shown and destroys them when hidden; its enter button passes a
 * copy of the mode's data to the room countdown, whose end triggers the scene change and the
 * analytics event. Room and analytics calls go through one static services object shared by both
 * popups, with the live client as fallback. The reward grid turns a config row into a list of
 * entries, which its cells unpack from std::any.
 */
#include "ui/modes/ModeEntryPanels.h"

#include <stdexcept>

#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SceneChanges.h"
#include "config/tables/GameTypeRewardIntroduceConfig.h"
#include "config/tables/MaterialConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/room/NuvonNetwork.h"
#include "session/LogManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/PhantomTheaterNotificaion.h"
#include "ui/bind/PuppetCityNotificaion.h"
#include "ui/bind/RewardGridPanel.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

bool EntryConnected() {
    const auto& s = ModeEntryNotificaion::services;
    return s.isConnected ? s.isConnected() : room::NuvonNetwork::CustomIsConnected();
}

// Null players are dropped from the live list and the order of the rest is kept, which fixes the
// order of the ids in the analytics event.
std::vector<ModeEntryServices::Player> EntryRoomPlayers() {
    const auto& s = ModeEntryNotificaion::services;
    if (s.roomPlayers) return s.roomPlayers();
    std::vector<ModeEntryServices::Player> out;
    for (const auto& p : room::NuvonNetwork::playerList()) {
        if (p) out.push_back({p->ID, p->UserId});
    }
    return out;
}

std::string EntryLocalUserId() {
    const auto& s = ModeEntryNotificaion::services;
    if (s.localUserId) return s.localUserId();
    const auto p = room::NuvonNetwork::player();
    return p ? p->UserId : std::string();
}

// Returns 0 when there is no lockstep player list, which ModeChosenValues does not treat as a solo
// run.
int EntryLockstepPlayers() {
    const auto& s = ModeEntryNotificaion::services;
    if (s.lockstepPlayerCount) return s.lockstepPlayerCount();
    const auto* players = sim::TandemManager::Players();
    return players ? static_cast<int>(players->size()) : 0;
}

}  // namespace

// ---- entry popups ------------------------------------------------------------------------------

ModeEntryNotificaion::ItemData::ItemData(engine::GameObject& icon, int materialId) : go(&icon) {
    constexpr std::string_view me = "ModeEntryNotificaion.ItemData";
    nametext = &ui::FindChild<engine::Text>(me, icon, "NameText");
    rangetext = &ui::FindChild<engine::Text>(me, icon, "RangeText");
    fristtext = &ui::FindChild<engine::Text>(me, icon, "FirstPassText");
    for (engine::Text* t : {nametext.Get(), rangetext.Get(), fristtext.Get()}) t->GetGameObject().SetActive(false);
    materialimg = icon.GetComponent<engine::Image>();
    // The image has to be looked up before this call, because UpdateMateril skips the picture when
    // materialimg is empty.
    UpdateMateril(materialId);
}

void ModeEntryNotificaion::ItemData::UpdateMateril(int id) {
    // The path is recorded even if there is no image or the sprite fails to load; in the latter
    // case the old picture stays.
    spritePath = config::MaterialConfig::Current().Get(id)->UISpritePathSmall;
    if (materialimg) {
        if (SpritePtr sprite = SpriteManager::LoadSpriteForce(spritePath)) materialimg->sprite = std::move(sprite);
    }
}

void ModeEntryNotificaion::Awake() {
    BaseUIPanel::Awake();
    // The two entry templates list the same ids.
    const auto take = [this](auto& w) {
        // The two binder types share only their member names, so a generic lambda copies the
        // widgets out of whichever one is used.
        w.Bind(*this);
        enterBtn_ = w.pEnter;
        rewardGridObj_ = w.pReward;
    };
    // The object's real type picks the template, and anything that is not the phantom theater
    // binds as the puppet city.
    if (dynamic_cast<PhantomTheaterNotificaion*>(this) != nullptr) {
        bind::PhantomTheaterNotificaion w;
        take(w);
    } else {
        bind::PuppetCityNotificaion w;
        take(w);
    }
    auto* popup = GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(GetGameObject().Name() + ": no popup");
    notification_ = popup;
    popup->SetData(this);
    OnClick(*enterBtn_, &ModeEntryNotificaion::OnEnterBtnClick);
    item_ = &FindChild(*rewardGridObj_, "RewardGrid/Item");
}

void ModeEntryNotificaion::Show() {
    BaseUIPanel::Show();
    // The qualified name calls PopupElement's version directly, bypassing any override or hiding
    // overload in Popup.
    notification_->PopupElement::Show();
    UpdateRewardPanel();
}

void ModeEntryNotificaion::OnShow() { BaseUIPanel::OnShow(); }

// UpdateRewardPanel only appends to itemList_, so the icons of one showing must be destroyed here
// before the next. The template item_ is not in that list and survives to be copied again.
void ModeEntryNotificaion::OnHide() {
    BaseUIPanel::OnHide();
    engine::World& world = GetGameObject().GetWorld();
    for (const auto& go : itemList_) {
        if (go) world.DestroyImmediate(*go);
    }
    itemList_.clear();
    itemDataArray_.clear();
}

void ModeEntryNotificaion::UpdateRewardPanel() {
    const auto row = config::GameTypeRewardIntroduceConfig::Current().Get(kind_.rewardRow);
    const std::vector<int32_t> ids = row->GetMaterial ? *row->GetMaterial : std::vector<int32_t>{};
    // The template is switched off before copying, and each copy is switched on only after its
    // ItemData has set the picture and hidden the texts. A row without materials therefore leaves
    // the area empty.
    item_->SetActive(false);
    itemDataArray_.clear();
    itemDataArray_.reserve(ids.size());
    // Copies become siblings of the template, so they land in the same container; without a parent
    // they are created with none.
    engine::Transform* parent = item_->GetTransform().Parent();
    for (int32_t id : ids) {
        engine::GameObject& icon = GetGameObject().GetWorld().Instantiate(*item_, parent ? &parent->GetGameObject() : nullptr);
        icon.GetTransform().SetLocalScale({1, 1, 1});
        itemDataArray_.emplace_back(icon, id);
        icon.SetActive(true);
        itemList_.push_back(&icon);
    }
}

void ModeEntryNotificaion::OnEnterBtnClick() {
    // The action runs after the countdown, so the lambda captures the mode by value instead of
    // this and does not depend on the popup still existing.
    const ModeEntryKind kind = kind_;
    UINotificationUtil::ShowRoomStartCountNotification([kind] { StartAction(kind); }, true);
}

// The four values are room name, game type, the other players' ids joined by semicolons, and the
// leader's id. A solo run leaves the third empty and uses the local user as leader.
std::vector<std::string> ModeEntryNotificaion::ModeChosenValues(const ModeEntryKind& kind) {
    const std::string roomName = match::RoomCustomDataManager::Instance().roomName.value_or("");
    if (EntryLockstepPlayers() == 1) return {roomName, kind.gameTypeValue, "", EntryLocalUserId()};
    // Only the last two decimal digits name the leader's actor number: 203 gives actor 3.
    const int leaderActor = match::RoomCustomDataManager::Instance().curskyBattleMobseNum % 100;
    std::string others;
    // Points into players, which is const and outlives the pointer; the return statement copies
    // the id.
    const std::string* leader = nullptr;
    const auto players = EntryRoomPlayers();
    for (const auto& p : players) {
        if (p.actorNumber == leaderActor) {
            leader = &p.userId;
            continue;
        }
        // The separator goes in before every id but the first, so ids a and b with leader c give
        // "a;b".
        if (!others.empty()) others += ';';
        others += p.userId;
    }
    if (leader == nullptr) return {};
    return {roomName, kind.gameTypeValue, others, *leader};
}

void ModeEntryNotificaion::StartAction(const ModeEntryKind& kind) {
    if (!EntryConnected()) {
        UINotificationUtil::HideNotification(UINotificationUtil::RoomStartCountNotification);
        // The countdown closed the room to new players; the failure reopens it.
        UINotificationUtil::ShowRoomStartFailure(core::Utils::GetTranslationSafely("网络错误"));
        return;
    }
    // Without a replacement, only the master client changes the scene, yet every client that gets
    // here goes on to report the choice.
    if (services.enterGameInRoom) {
        services.enterGameInRoom(kind.sceneName);
    } else if (room::NuvonNetwork::isMasterClient()) {
        // The room's next scene, which every client then loads; the waiting room's start keys go first.
        match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
        room.ResetServerProperty(false);
        match::SceneChanges(room).SetScene(kind.sceneName, 0, 0);
    }
    const std::vector<std::string> values = ModeChosenValues(kind);
    // An empty list means no leader was found. Only the event is skipped; the scene change above
    // has already been requested.
    if (values.empty()) return;
    if (services.logEvent) {
        services.logEvent(kModeChosenEvent, values);
    } else {
        session::LogManager::Instance().LogEventToServer(kModeChosenEvent, nullptr, values);
    }
}

// ---- reward grid -------------------------------------------------------------------------------

void RewardGridPanel::RewardItem::Init(engine::GameObject& item) {
    go = &item;
    image = item.GetComponent<engine::Image>();
    constexpr std::string_view me = "RewardGridPanel.RewardItem";
    nameText = &ui::FindChild<engine::Text>(me, item, "NameText");
    normalRewardText = &ui::FindChild<engine::Text>(me, item, "RangeText");
    firstRewardText = &ui::FindChild<engine::Text>(me, item, "FirstPassText");
}

void RewardGridPanel::RewardItem::Update(const std::any& objectData, int /*index*/) {
    // The cast throws std::bad_any_cast for any other type, so the grid's data must hold
    // RewardItemData, as Show supplies.
    const auto& data = std::any_cast<const RewardItemData&>(objectData);
    Set(data.moneyType, data.dataList, data.isFirstPass);
}

void RewardGridPanel::RewardItem::Set(int moneyType, const std::vector<std::string>& dataList, bool isFirstPass) {
    if (image) UIUtils::SetMoneySprite(*image, moneyType);
    UIUtils::SetMoneyTextAndColor(*nameText, moneyType);
    normalRewardText->text = dataList.empty() ? std::string() : dataList[0];
    // The second text needs both the flag and a second entry: {"10", "50"} with the flag set shows
    // both, while {"10"} shows only the first. An empty list blanks the normal amount.
    const bool first = isFirstPass && dataList.size() > 1;
    firstRewardText->GetGameObject().SetActive(first);
    if (first) firstRewardText->text = dataList[1];
}

void RewardGridPanel::Awake() { Init(); }

void RewardGridPanel::Init() {
    // Both Awake and Show call this, so whichever comes first does the binding and the other
    // returns at once.
    if (isInit_) return;
    isInit_ = true;
    bind::RewardGridPanel w;
    w.Bind(*this);
    firstPassObj_ = &w.gFirst->GetGameObject();
    rewardGridObj_ = w.gGrid;
    groupInit_ = rewardGridObj_->GetComponent<GridLayoutGroupInit>();
    if (!groupInit_) throw std::runtime_error("RewardGridPanel: no grid filler on " + rewardGridObj_->Name());
    // Each call makes a new RewardItem owned by the caller. The factory has to be in place before
    // Show refreshes the grid.
    groupInit_->createItemInitFunc = [] { return std::make_unique<RewardItem>(); };
}

void RewardGridPanel::Show(const std::string& gameTypeMap) {
    Init();
    firstPassObj_->SetActive(false);
    dataList_.clear();
    const auto row = config::GameTypeRewardIntroduceConfig::Current().Get(gameTypeMap);
    // The order here is the order of the grid's entries, and the number beside each cell is the
    // money type passed to the sprite and text helpers. The pointers refer into row, which stays
    // in scope for the loop.
    const std::pair<const config::ConfigList<std::string>*, int> columns[] = {
        {&row->Diamond, 0}, {&row->Exp, 5}, {&row->Star, 2}, {&row->Certificate, 6}, {&row->Crystal, 4},
    };
    for (const auto& [cell, moneyType] : columns) {
        // Empty cells leave no gap: with only Diamond and Star filled, the list holds types 0 and
        // 2. The flag is false, so these cells never show the first-pass text.
        if (*cell) dataList_.push_back({moneyType, **cell, false});
    }
    std::vector<std::any> data(dataList_.begin(), dataList_.end());
    // The grid gets its own copies wrapped in std::any, and the array must be assigned before
    // Refresh so that the refresh works on the new entries.
    groupInit_->dataArray = std::move(data);
    groupInit_->Refresh();
}

}  // namespace ui
