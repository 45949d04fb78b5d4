/*
 * Walks the end-of-run popups by emitting the click events of their buttons, and tells which of
 * them is visible. ShowRunEndScreens depends on the order of its steps, since each popup is
 * reached through a button of the one before; the first step that throws ends the walk and is
 * logged. ShownRunEndScreen only looks and presses nothing.
 */
#include "app/RunEndScreens.h"

#include <exception>

#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/UIGame.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/run/CountNotification.h"
#include "ui/run/EarnNotification.h"
#include "ui/settings/Records.h"

namespace app {

namespace {

// Emits the click directly, with no pointer input involved. A missing button throws, which ends
// the walk in ShowRunEndScreens.
void Press(const ui::UIDriver& screen, std::string_view path) {
    auto* button = screen.Get(path).GetComponent<engine::Button>();
    if (button == nullptr) throw ui::UIDriverError(std::string(path) + ": no button");
    button->onClick.Emit();
}

}  // namespace

void ShowRunEndScreens(const std::function<void(const std::string&)>& print,
                       const std::function<void(const std::string&)>& screenShown) {
    // print is called without a check, so an empty one throws std::bad_function_call and lands in
    // the catch below; screenShown may be empty.
    try {
        ui::UINotificationUtil::ShowEarnNotification();
        const ui::UIDriver earn = ui::UIDriver::ForPopup(ui::UINotificationUtil::EarnNotification);
        auto* screen = earn.Root().GetComponent<ui::run::EarnNotification>();
        if (screen == nullptr) throw ui::UIDriverError("the reward screen has no EarnNotification");
        if (screenShown) screenShown("end-of-run");
        const ui::run::EarnFigures& f = screen->figures();
        // The chapter bar is named ahead of the single one if both flags are set, and an empty
        // grade prints as "-".
        print("earn time " + earn.ReadText("NewTimeText") + " grade " + (f.gradeSprite.empty() ? "-" : f.gradeSprite) + " bar " +
              (f.bars.chapterShown ? "chapter" : f.bars.singleShown ? "single" : "none") + " target " +
              std::to_string(f.bars.curLevel));
        Press(earn, "CountBtn");
        const ui::UIDriver table = ui::UIDriver::ForPopup(ui::UINotificationUtil::CountNotificationPath);
        int rows = 0, medals = 0;
        // Rows and columns count from 1, as in the object names. A hidden row is skipped together
        // with its medals.
        for (int r = 1; r <= ui::run::CountNotification::kRows; ++r) {
            const std::string row = "UIE - Notification Container/Background/PlayerCount" + std::to_string(r);
            if (!table.Get(row).ActiveSelf()) continue;
            ++rows;
            for (int c = 1; c <= ui::run::CountTableData::kColumns; ++c) {
                // Find is tested for null where the row used Get: a cell without a medal object
                // just adds nothing.
                if (engine::GameObject* medal = table.Find(row + "/Medal" + std::to_string(c)); medal && medal->ActiveSelf()) ++medals;
            }
        }
        // The kills are those of the first row alone, not a sum over the table.
        print("statistics rows " + std::to_string(rows) + " medals " + std::to_string(medals) + " kills " +
              table.ReadText("UIE - Notification Container/Background/PlayerCount1/CountText1"));
        Press(table, "UIE - Notification Container/Background/LogBtn");
        // The reward screen's close opens the trophies: the settlement's spoils, and the way out.
        Press(ui::UIDriver::ForPopup(ui::UINotificationUtil::EarnNotification), "CloseBtn");
        auto* trophies = ui::UIDriver::ForPopup(ui::UINotificationUtil::TrophyNotification).Root().GetComponent<ui::TrophyNotification>();
        if (trophies == nullptr) throw ui::UIDriverError("the trophies have no TrophyNotification");
        std::string spoils;
        // The two lists run in parallel, one amount for each id: ids 5 and 7 with amounts 2 and 1
        // give " 5x2 7x1". The count printed before them comes from the items shown, not from
        // these lists.
        for (std::size_t i = 0; i < trophies->idList().size(); ++i) {
            spoils += " " + std::to_string(trophies->idList()[i]) + "x" + std::to_string(trophies->numList()[i]);
        }
        print("trophies " + std::to_string(trophies->ShownItems().size()) + spoils);
        Press(ui::UIDriver::ForPopup(ui::UINotificationUtil::TrophyNotification), "Background/BackBtn");
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("run end: the reward screens could not be shown: ") + e.what());
    }
}

std::string ShownRunEndScreen() {
    const auto shows = [](std::string_view popup) {
        // A popup with no cached instance counts as not showing.
        const engine::Popup* p = ui::UINotificationUtil::Cached(popup);
        return p != nullptr && p->IsVisible();
    };
    // Tested from the last screen of the walk back to the first, so if several are visible at once
    // the one furthest along is named.
    if (shows(ui::UINotificationUtil::TrophyNotification)) return "trophies";
    if (shows(ui::UINotificationUtil::CountNotificationPath)) return "statistics";
    if (shows(ui::UINotificationUtil::EarnNotification)) return "end-of-run";
    // The banner is a widget of the game panel, not a popup, so it is asked for last and only if
    // that panel exists.
    if (const ui::UIGame* game = ui::UIPanelManager::GetPanel<ui::UIGame>();
        game != nullptr && game->WidgetObject(ui::UIGame::FinishBannerObj).ActiveInHierarchy()) {
        return "finish";
    }
    return {};
}

}  // namespace app
