// The scene HUD panel in a match: banners, the finish banner and both revive countdowns react to
// their events through shows, hides and a reconnection; random-card potions record their reward
// keys for the panel's whole life; the top bar's round-trip icon.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HudFixture.h"
#include "battle/characters/PropertyHolder.h"
#include "config/tables/BottleConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "ui/common/PlainControls.h"
#include "ui/framework/UIDriver.h"
#include "platform/ui/Popup.h"
#include "ui/hud/TopBarSubPanel.h"
#include "ui/hud/UICountDown.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::test {
namespace {

using G = UIGame::Widget;
using GE = core::EventName::GameEvent;

class MatchHud : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        player::UserDataManager::Instance().mutableData().DreamBottleDic.clear();
        UIGame::showDreamReward = [this](const std::string& key, int holder) { rewards.emplace_back(key, holder); };
        MakeHud();
    }
    void TearDown() override {
        UIGame::showDreamReward = nullptr;
        TopBarSubPanel::pingSource = nullptr;
        // The atlases the bar's icons were read from go with this world.
        SpriteManager::ResetAll();
        HudWorld::TearDown();
    }
    std::string Text(int w) { return UIDriver(game().WidgetObject(w)).ReadText(""); }
    void UsePotion(battle::PropertyHolder& holder, const std::string& id) {
        config::BottleConfigRow row;
        row.ID = id;
        const config::BottleConfigRow* r = &row;
        core::EventDispatcher::Instance().Dispatcher(core::EventName::DailyTaskEvent::OnUseBottle, &holder, r);
    }
    void Seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += 0.25) world.Frame(0.25);
    }

    std::vector<std::pair<std::string, int>> rewards;
};

enum class Phase { Shown, HiddenAndShown, Reconnected };

TEST_F(MatchHud, EventsReachThePanelThroughShowsHidesAndAReconnection) {
    auto& bus = core::EventDispatcher::Instance();
    const Phase phases[] = {Phase::Shown, Phase::HiddenAndShown, Phase::Reconnected};
    int holderIndex = 10;
    for (const Phase p : phases) {
        SCOPED_TRACE(static_cast<int>(p));
        if (p == Phase::HiddenAndShown) {
            game().GetGameObject().SetActive(false);
            EXPECT_FALSE(game().isAddEvent());
            game().GetGameObject().SetActive(true);
        }
        if (p == Phase::Reconnected) bus.Dispatcher(BaseUIPanel::kReconnectEvent);
        ASSERT_TRUE(game().isAddEvent());
        const std::string text = "Boss " + std::to_string(static_cast<int>(p));
        bus.Dispatcher(GE::OnShowBanner, 0, text, std::string());
        EXPECT_EQ(Text(G::BannerText), text);
        EXPECT_EQ(game().bannerSpriteName(), "CommonUI/banner_red");

        bus.Dispatcher(GE::OnReviveCount, 5);
        EXPECT_TRUE(game().WidgetObject(G::ReviveCountTimeObj).ActiveSelf());
        bus.Dispatcher(GE::OnCloseReviveCount);
        EXPECT_FALSE(game().WidgetObject(G::ReviveCountTimeObj).ActiveSelf());

        // A random-card potion of a new holder shows its reward, a second one of that holder waits.
        battle::PropertyHolder holder;
        holder.index = holderIndex++;
        rewards.clear();
        UsePotion(holder, "RandomCard_2");
        UsePotion(holder, "RandomCard_3");
        UsePotion(holder, "Hp50");
        ASSERT_EQ(rewards.size(), 1u);
        EXPECT_EQ(rewards[0], (std::pair<std::string, int>{"RandomCard_2_NewReward", holder.index}));
        EXPECT_EQ(player::UserDataManager::Instance().data().DreamBottleDic.at(holder.index),
                  (std::vector<std::string>{"RandomCard_2_NewReward", "RandomCard_3_NewReward"}));
    }
    // Hidden, the panel hears no banner, but still records potions.
    game().GetGameObject().SetActive(false);
    bus.Dispatcher(GE::OnShowBanner, 1, std::string("hidden"), std::string());
    EXPECT_NE(Text(G::BannerText), "hidden");
    battle::PropertyHolder late;
    late.index = 99;
    rewards.clear();
    UsePotion(late, "RandomCard_9");
    EXPECT_EQ(rewards.size(), 1u);
}

struct BannerCase {
    int color;
    const char* sprite;
    engine::Color shadow;
};

TEST_F(MatchHud, BannerColoursNameTheirSpriteAndShadow) {
    const engine::Color yellow{1, 0.92156863f, 0.015686275f, 0.5f};
    const BannerCase cases[] = {
        {0, "CommonUI/banner_red", {1, 0, 0, 0.5f}},  {1, "CommonUI/banner_yellow", yellow},
        {2, "CommonUI/banner_green", {0, 1, 0, 0.5f}}, {3, "CommonUI/banner_blue", {0, 0, 1, 0.5f}},
        {7, "CommonUI/banner_7", yellow},
    };
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(c.color);
        core::EventDispatcher::Instance().Dispatcher(GE::OnShowBanner, c.color, std::string("x"), std::string());
        EXPECT_EQ(game().bannerSpriteName(), c.sprite);
        EXPECT_EQ(game().bannerShadowColor(), c.shadow);
    }
}

// A level's banner is named by a term and shows its text in the language shown; a text that is
// no term (the code's own English words, a wave line already filled in) shows as it came.
TEST_F(MatchHud, ATriggersBannerTermShowsItsTextInTheLanguageShown) {
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese", "English"});
    source.SetTerm("Banner_Demo_Clear", 0, "区域肃清");
    source.SetTerm("Banner_Demo_Clear", 1, "Area cleared");
    source.SetTerm("Victory", 0, "胜利");
    localization::LocalizationManager::AddSource(std::move(source));
    const struct {
        const char* language;
        const char* text;
        const char* shown;
    } cases[] = {
        {"Chinese", "Banner_Demo_Clear", "区域肃清"}, {"English", "Banner_Demo_Clear", "Area cleared"},
        {"English", "Victory!", "Victory!"},          {"Chinese", "第3波敌袭", "第3波敌袭"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        core::EventDispatcher::Instance().Dispatcher(GE::OnShowBanner, 2, std::string(c.text), std::string());
        EXPECT_EQ(Text(G::BannerText), c.shown);
    }
    localization::LocalizationManager::ResetForTesting();
}

// Both countdowns run side by side; closing the match's one leaves the own one counting.
TEST_F(MatchHud, TheTwoReviveCountdownsKeepTheirOwnTimers) {
    auto& bus = core::EventDispatcher::Instance();
    battle::PropertyHolder self;
    self.isLocalPlayerHolder = true;
    // The match's countdown first, then the own one: closing the first must not stop the second.
    bus.Dispatcher(GE::OnReviveCount, 3);
    bus.Dispatcher(GE::OnNewReviveTimeCountDown, 5, &self);
    EXPECT_EQ(Text(G::NewReviveTime), "5");
    Seconds(1.0);
    EXPECT_EQ(Text(G::NewReviveTime), "5");
    Seconds(1.0);
    EXPECT_EQ(Text(G::NewReviveTime), "4");
    EXPECT_TRUE(game().WidgetObject(G::ReviveCountTimeObj).ActiveSelf());
    bus.Dispatcher(GE::OnCloseReviveCount);
    EXPECT_FALSE(game().WidgetObject(G::ReviveCountTimeObj).ActiveSelf());
    Seconds(3.0);
    EXPECT_EQ(Text(G::NewReviveTime), "1");
    // Another player's countdown is not ours.
    battle::PropertyHolder other;
    bus.Dispatcher(GE::OnNewReviveTimeCountDown, 9, &other);
    EXPECT_EQ(Text(G::NewReviveTime), "1");
    // The finish hides the own countdown and shows the outcome.
    bus.Dispatcher(GE::OnFinish, true);
    EXPECT_FALSE(game().WidgetObject(G::NewReviveGroup).ActiveSelf());
    EXPECT_TRUE(game().WidgetObject(G::FinishBannerObj).ActiveSelf());
    EXPECT_EQ(Text(G::FinishBannerText), "Victory!");
    EXPECT_TRUE(game().GetIsFinish());
}

// The bar's settings button is the settings gear: a bare grey square (or one white character on
// light grey) did not say what it opens.
TEST_F(MatchHud, TheTopBarsSettingsButtonIsAPicture) {
    engine::GameObject& bar = game().WidgetObject(G::TopBarBgObj);
    EXPECT_EQ(test::PlainControls(bar), std::vector<std::string>{});
    engine::GameObject* setting = bar.Find("SettingBtn");
    ASSERT_NE(setting, nullptr);
    const auto* image = setting->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, SpriteManager::LoadSpriteForce("SettingNotification/Btn1_1"));
}

TEST_F(MatchHud, RoundTripTimesPickTheirSignalIcon) {
    const struct { int ms; const char* icon; } cases[] = {
        {79, "CommonUI/newPingSmallIcon_2"}, {80, "CommonUI/newPingSmallIcon_1"},
        {119, "CommonUI/newPingSmallIcon_1"}, {120, "CommonUI/newPingSmallIcon_0"},
    };
    auto* bar = game().WidgetObject(G::TopBarBgObj).GetComponent<TopBarSubPanel>();
    ASSERT_NE(bar, nullptr);
    int ms = 0;
    TopBarSubPanel::pingSource = [&ms] { return ms; };
    float at = 100.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        ms = c.ms;
        EXPECT_EQ(TopBarSubPanel::PingIcon(c.ms), c.icon);
        bar->Refresh(at);
        EXPECT_EQ(bar->pingIconName(), c.icon);
        ASSERT_NE(bar->pingImage()->sprite, nullptr) << "the signal icon, not a bare square of its step's colour";
        EXPECT_EQ(bar->pingImage()->sprite, SpriteManager::LoadSpriteForce(c.icon));
        EXPECT_EQ(bar->pingText()->text, std::to_string(c.ms) + "ms");
        // Not again within the second.
        ms = 500;
        bar->Refresh(at + 0.5f);
        EXPECT_EQ(bar->pingText()->text, std::to_string(c.ms) + "ms");
        at += 1.0f;
    }
}

TEST_F(MatchHud, ThePortalCountdownCountsTenSecondsAndHidesOnTheSceneChange) {
    auto& bus = core::EventDispatcher::Instance();
    UICountDown& count = hud->CountDown();
    ASSERT_NE(count.element(), nullptr);
    EXPECT_FALSE(count.element()->IsVisible());
    bus.Dispatcher(GE::OnCountDown, true);
    EXPECT_TRUE(count.element()->IsVisible());
    std::vector<std::string> seen{count.countDownText()->text};
    for (int s = 0; s < 12; ++s) {
        world.Frame(0.5);
        world.Frame(0.5);
        seen.push_back(count.countDownText()->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "1", "1", "1"}));
    bus.Dispatcher(GE::OnCountDown, false);
    EXPECT_FALSE(count.element()->IsVisible());
    // Hidden, it still hears the next portal.
    bus.Dispatcher(GE::OnCountDown, true);
    EXPECT_TRUE(count.element()->IsVisible());
    EXPECT_EQ(count.countDownText()->text, "10");
}

}  // namespace
}  // namespace ui::test
