// The trophies: the spoils of the run's settlement (currencies first, then materials), and the
// close that ends the match into the lobby.

#include <stdexcept>

#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/SceneChanges.h"
#include "battle/match/SingleCustomTandemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/bind/TrophyNotification.h"
#include "ui/settings/Records.h"
#include "ui/settings/SettingsParts.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

// Both modes are held as ints so that OnCloseBtn can compare them with a mode that comes either
// from the hook or from the record's cast value.
constexpr int kSinglePlayerMode = static_cast<int>(sim::ReplayMode::SINGLE_PLAYER);
constexpr int kLoadReplayMode = static_cast<int>(sim::ReplayMode::LOAD_REPLAY);

TrophyServices& TrophyHooks() { return TrophyNotification::services; }

// Finds the settlement: the hook wins when it is set, otherwise the running match supplies it. The
// result is null when there is no match either, so a caller has to test it, as GetItemData does.
std::shared_ptr<net::C2S_Count> CountProtocol() {
    if (TrophyHooks().countProtocol) return TrophyHooks().countProtocol();
    return match::ProcessManager::Instance ? match::ProcessManager::Instance->countProtocol : nullptr;
}

}  // namespace

void TrophyNotification::Awake() {
    BaseUIPanel::Awake();
    bind::TrophyNotification w;
    w.Bind(*this);
    BackBtn_ = w.tBack;
    ItemType_ = w.tItemType;
    scrollRect_ = w.tScroll;
    // The cell in the scene is a template that CreateItem copies. It is hidden here and each copy
    // is switched on by itself.
    ItemType_->SetActive(false);
    social::PopupOf(*this).SetData(this);
    OnClick(*BackBtn_, &TrophyNotification::OnCloseBtn);
}

void TrophyNotification::Show() {
    BaseUIPanel::Show();
    social::PopupOf(*this).Show();
}

// GetItemData has to run first, because CreateItem takes the number of cells and their contents
// from the lists it fills.
void TrophyNotification::OnShow() {
    BaseUIPanel::OnShow();
    GetItemData();
    CreateItem();
}

void TrophyNotification::GetItemData() {
    // Read afresh at each showing: a second showing in the same scene lists the spoils once.
    idList_.clear();
    numList_.clear();
    const std::shared_ptr<net::C2S_Count> count = CountProtocol();
    if (!count) {
        engine::Logger::Warning("TrophyNotification: the run has no settlement; no spoils to show");
        return;
    }
    // idList_ and numList_ run in parallel, so an entry goes into both or neither; Fill reads the
    // two at the same index.
    const auto add = [this](int type, int num) {
        idList_.push_back(type);
        numList_.push_back(num);
    };
    // Each currency has a fixed type id, and an amount of zero or less is left out. With diamond
    // 5, newYearMoney 0 and star 3 the lists become {0, 2} and {5, 3}.
    if (count->moneyData) {
        const net::MoneyData& money = *count->moneyData;
        // Doll-machine coins are not spoils of a run.
        if (money.diamond > 0) add(0, money.diamond);
        if (money.newYearMoney > 0) add(1, money.newYearMoney);
        if (money.star > 0) add(2, money.star);
        if (money.crystal > 0) add(4, money.crystal);
    }
    // Materials follow in the order they arrive. Null entries are skipped, but repeated ids stay
    // separate and amounts are not tested against zero.
    if (count->materialData) {
        for (const auto& m : *count->materialData) {
            if (m) add(m->id, m->num);
        }
    }
}

// Cells are pooled: itemList_ grows to the longest list shown so far and is reused afterwards.
// Seven spoils followed by a showing with three leave seven cells, of which cells 3 to 6 are
// hidden.
void TrophyNotification::CreateItem() {
    const std::size_t n = idList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= itemList_.size()) {
            engine::GameObject& copy = GetWorld().Instantiate(*ItemType_, ItemType_->Parent());
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({1, 1, 1});
            Item item;
            item.Go = engine::Ref<engine::GameObject>(&copy);
            bind::TrophyNotification_ItemType cell;
            cell.Bind(copy, "TrophyNotification");
            item.loader = cell.tLoader;
            item.uiGoodsItem = std::make_unique<UIGoodsItem>(FindChild(*item.loader, "GoodsItem"));
            itemList_.push_back(std::move(item));
        }
        itemList_[i].Go->SetActive(true);
        Fill(i);
    }
    for (std::size_t i = n; i < itemList_.size(); ++i) itemList_[i].Go->SetActive(false);
    // Layout is brought up to date at once, so the new cells are in place before the list is
    // positioned below.
    engine::Canvas::ForceUpdateCanvases();
    // Up to five spoils use the position at y -90; from the sixth on the list sits at -26.
    scrollRect_->GetTransform().SetLocalPosition(n > 5 ? engine::Vector3{-11.5f, -26.0f, 0.0f} : engine::Vector3{-11.5f, -90.0f, 0.0f});
}

void TrophyNotification::Fill(std::size_t i) {
    UIGoodsItemData data;
    data.index = static_cast<int>(i);
    data.type = idList_[i];
    data.num = numList_[i];
    UIGoodsItem& goods = *itemList_[i].uiGoodsItem;
    // A throw is logged and stops here, so the loop in CreateItem goes on to the remaining spoils.
    try {
        goods.InitGoodsItem(data, 0);
    } catch (const std::exception& e) {
        // A spoil the tables do not know still takes its place in the list.
        engine::Logger::Error("TrophyNotification: spoil " + std::to_string(data.type) + " cannot be drawn: " + e.what());
    }
    goods.SetGoodsItemBgImg(false);
}

// The pointers stay owned by itemList_. Each widget is held through a unique_ptr, so growth of the
// list does not move it.
std::vector<UIGoodsItem*> TrophyNotification::ShownItems() const {
    std::vector<UIGoodsItem*> out;
    for (const Item& item : itemList_) {
        if (item.Go && item.Go->ActiveSelf()) out.push_back(item.uiGoodsItem.get());
    }
    return out;
}

void TrophyNotification::OnCloseBtn() {
    // The mode is read once before any step below, so both comparisons see the same value. In each
    // step a hook, when set, replaces the real call.
    const int mode = TrophyHooks().replayMode ? TrophyHooks().replayMode() : static_cast<int>(sim::ReplayRecord::replayMode);
    if (mode == kSinglePlayerMode) {
        if (TrophyHooks().endSinglePlayer) {
            TrophyHooks().endSinglePlayer();
        } else if (auto* single = match::CustomTandemManager::GetInstance<match::SingleCustomTandemManager>()) {
            single->EndGame();
        }
    } else {
        if (TrophyHooks().leaveRoom) TrophyHooks().leaveRoom();
        else match::CustomTandemManager::Scenes().LeaveRoom();
        // A loaded replay needs both steps: it leaves the room like the other modes and then ends
        // its single-player game too.
        if (mode == kLoadReplayMode) {
            if (TrophyHooks().singlePlayerEndGame) TrophyHooks().singlePlayerEndGame();
            else match::CustomTandemManager::Scenes().SinglePlayerEndGame();
        }
    }
    if (TrophyHooks().clearRecordFlag) TrophyHooks().clearRecordFlag();
    else sim::ReplayRecord::ClearRecordFlag();
    social::PopupOf(*this).Hide();
    // The process manager outlives this close, so its kill list is emptied explicitly; without a
    // manager there is nothing to empty.
    if (TrophyHooks().clearKillBosses) TrophyHooks().clearKillBosses();
    else if (match::ProcessManager::Instance) match::ProcessManager::Instance->KillBossList.clear();
}

}  // namespace ui
