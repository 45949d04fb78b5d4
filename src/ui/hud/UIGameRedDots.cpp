// The lobby side of the HUD panel: the red dots of the feature buttons and the shortcut button's
// dot that sums them up, and the activity button's task.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/core/ConfigTable.h"
#include "config/tables/TaskConfig.h"
#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "player/rules/TaskRules.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/UIGame.h"
#include "ui/common/SpritePaths.h"

namespace ui {

bool MailRedDot(const player::UserData& d) {
    for (const auto& mail : d.mailDataList) {
        if (mail && ((mail->type == 1 && mail->status != 2) || (mail->type == 0 && mail->status == 0))) return true;
    }
    return false;
}

bool GiftPackRedDot(const player::UserData& d) {
    for (const auto& view : d.giftPackRefreshviewArray) {
        if (view && view->refreshNum > 0 && (view->refreshType == 0 || view->refreshType == 1)) return true;
    }
    return false;
}

// Asked at every evaluation of the hunter button's dot: a first-level hunter back from the first
// room and the first adventure map who may rise is taken to the ladder and its guide. The dot is
// asked from inside an event's dispatch: a ladder that cannot open is logged and toasted there,
// and neither the dot nor the lobby fails with it.
bool UIGame::HunterRedDot() {
    const bool can = redDotHooks.canLevelUpHunter && redDotHooks.canLevelUpHunter();
    auto& account = player::UserDataManager::Instance();
    if (can && curSceneName_ == "Lobby" && account.data().hunterLevel == 1 && account.PassedRoom() == 1 && account.PassedBigMap() == 1) {
        if (Popups::OpenPanel("HuntingNotification", UINotificationUtil::HuntingNotification,
                              [] { UINotificationUtil::ShowHuntingNotification(); }) &&
            redDotHooks.showGuide) {
            redDotHooks.showGuide({-5});
        }
    }
    return can;
}

bool UIGame::OpenBtnRedDot() const {
    if (IsOpen_) return false;
    const int level = player::UserDataManager::Instance().data().hunterLevel;
    for (std::size_t i = 0; i < UIredList_.size(); ++i) {
        const UIRedImageHelper* dot = UIredList_[i].Get();
        if (dot == nullptr || !dot->updateViewAction() || !dot->updateViewAction()()) continue;
        // The sign-in's dot needs a hunter, the tasks' a second level, the shop's a fourth.
        if ((i == 0 && level == 0) || (i == 3 && level <= 1) || (i == 4 && level <= 3)) continue;
        return true;
    }
    return false;
}

void UIGame::SetUpRedDots() {
    using ev = core::EventName::RedImageEvent;
    const auto account = []() -> const player::UserData& { return player::UserDataManager::Instance().data(); };
    const auto bind = [this](int widget, std::string_view event, std::function<bool()> shown) -> UIRedImageHelper& {
        engine::GameObject& button = WidgetObject(widget);
        auto* dot = button.GetComponent<UIRedImageHelper>();
        if (dot == nullptr) {
            dot = &button.AddComponent<UIRedImageHelper>();
            dot->redImageObj = button.Find("RedDot");
        }
        dot->Init(std::string(event), std::move(shown));
        return *dot;
    };
    const auto listed = [this](UIRedImageHelper& dot) { UIredList_.emplace_back(&dot); };
    UIredList_.clear();
    bind(PlayerLevelBtn, ev::NewHunter, [this] { return HunterRedDot(); });
    bind(WarTokenBtn, ev::Wartoken, [account] { return account().isGainWartoken; });
    listed(bind(DailySignBtn, ev::DailySign, [account] { return !account().isFinishDailySign; }));
    listed(bind(MailBtn, ev::Mail, [account] { return MailRedDot(account()); }));
    listed(bind(GifBtn, ev::Giftpack, [account] { return GiftPackRedDot(account()); }));
    listed(bind(TaskBtn, ev::DailyTask, [account] { return player::DailyTaskRedDot(account()); }));
    listed(bind(ShopBtn, ev::FreeGoods, [account] { return account().IsFreeGoods; }));
    listed(bind(InviteBtn, ev::Invite, [account] { return !account().isFinishInviteTask; }));
    listed(bind(ActivityInfoBtn, ev::DailySign, [account] { return !account().isFinishDailySign; }));
    listed(bind(FirstBtn, ev::FirstRecharge, [account] { return !account().isGetFirtRecharge; }));
    IsOpen_ = true;
    bind(OpenBtn, ev::OpenBtn, [this] { return OpenBtnRedDot(); });
}

// The activity button opens the newest of the account's activity tasks, by its place in their
// list (the hub lists them in the same order).
void UIGame::SetUpActivityBtn() {
    const player::UserData& d = player::UserDataManager::Instance().data();
    std::vector<config::TaskConfig::RowPtr> activities;
    for (const int id : d.TaskIds) {
        if (auto row = config::TaskConfig::Current().TryGet(id); row && row->CheckType == 1) activities.push_back(std::move(row));
    }
    if (activities.empty()) return;
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < activities.size(); ++i) {
        if (activities[i]->ID > activities[chosen]->ID) chosen = i;
    }
    // From this login time on, task 47 is shown while both 47 and 48 run.
    const auto has = [&d](int id) { return std::find(d.TaskIds.begin(), d.TaskIds.end(), id) != d.TaskIds.end(); };
    if (has(47) && has(48) && d.curLoginTime > 1712030400) {
        for (std::size_t i = 0; i < activities.size(); ++i) {
            if (activities[i]->ID == 47) chosen = i;
        }
    }
    activityOpenIndex_ = static_cast<int>(chosen);
    const config::TaskConfig::RowPtr& row = activities[chosen];
    engine::GameObject& button = WidgetObject(ActivityBtn);
    if (engine::GameObject* background = button.Find("Background")) {
        if (auto* image = background->GetComponent<engine::Image>()) sprites::SetSprite(*image, row->LobbyIconUISprite);
    }
    if (engine::GameObject* label = button.Find("Label")) {
        if (auto* text = label->GetComponent<engine::Text>()) {
            text->text = core::Utils::GetTranslationSafely(config::TaskConfig::GetI2LocalizeTerm(row->LobbyActivityName_I2Localize));
        }
    }
}

}  // namespace ui
