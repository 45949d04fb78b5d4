#include "app/ClientPanels.h"

#include <string>

#include "ui/activity/RegisterActivity.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/cards/CardViews.h"
#include "ui/common/Notifications.h"
#include "ui/daily/RegisterDaily.h"
#include "ui/factors/RegisterFactors.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/Registration.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/hero/RegisterHero.h"
#include "ui/hud/RegisterHud.h"
#include "ui/hud/UITeamShow.h"
#include "ui/login/EmailNotifications.h"
#include "ui/modes/RegisterModes.h"
#include "ui/pass/WarToken.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/settings/Settings.h"
#include "ui/shop/GiftPack.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/Heads.h"
#include "ui/social/Rename.h"
#include "ui/store/RegisterStore.h"
#include "ui/widgets/RegisterWidgets.h"
#include "core/DevBuild.h"
#if GAME_DEV_BUILD
#include "ui/dev/DevPanels.h"
#endif

namespace app {

void RegisterClientPanels() {
    // One entry per UI library, lower libraries first; each registers its own classes and the
    // hooks it fills in the libraries below it.
    ui::RegisterUIComponents();
    ui::RegisterWidgetComponents();
    ui::RegisterCommonPopups();
    ui::RegisterSocialPanels();
    ui::RegisterLoginPanels();
    ui::RegisterSettingsPanels();
    ui::RegisterModePanels();
    ui::run::RegisterRunPanels();
    ui::RegisterHeroPanels();
    ui::RegisterGuidePanels();
    ui::RegisterFactorPanels();
    ui::RegisterShopPanels();
    ui::RegisterAnniversaryPanels();
    ui::RegisterActivityPanels();
    ui::RegisterStorePanels();
    ui::RegisterPassPanels();
    ui::RegisterDailyPanels();
    ui::cards::RegisterCardPanels();
    ui::RegisterHudComponents();
#if GAME_DEV_BUILD
    ui::dev::RegisterDevPanels();
#endif
    // The head popup's links to the party display and to the local player's hero.
    ui::NewHeadIconInfoNotification::services.showWornFrame = ui::ShowWornFrameOnParty;
    ui::NewHeadIconInfoNotification::services.drawHeroHead = ui::DrawLocalHeroHead;
    // The rename popup: without a card, the gift-pack window's rename card column; a new name
    // shows on the party column's first slot and the settings window's account page.
    ui::NewRenameNotification::services.openRenameCardOffer = [] {
        ui::ShowNewGiftPackNotification(1);
        if (auto* benefit = ui::UIPanelManager::GetPanel<ui::BenefitSubPanel>()) benefit->ShowReName();
    };
    ui::NewRenameNotification::services.showNewName = [](const std::string& nickname) {
        if (auto* party = ui::UIPanelManager::GetPanel<ui::UITeamShow>()) party->SetSlotName(0, nickname);
        if (auto* settings = ui::UIPanelManager::GetPanel<ui::NewSettingNotification>()) {
            if (ui::AccountSubPanel* account = settings->accountSubPanel()) account->SetNickName(nickname);
        }
    };
}

}  // namespace app
