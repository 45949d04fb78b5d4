// The local player's status block: health, shield, gold and ammunition readouts, the hit
// overlay, the aim marker, and the card-energy bar with its automatic activation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "battle/characters/DamageParam.h"
#include "battle/skills/SkillConditions.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/FP.h"
#include "player/store/CardPackageEnergy.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UIDriver.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "ui/hud/UIPlayerInfo.h"

namespace ui::test {
namespace {

using PI = UIPlayerInfo::Widget;
using GE = core::EventName::GameEvent;

// Fixture for the status block, also the base of the mission and survival clock fixtures below.
// The HUD's questions about cards are answered from members, and what it sends or shows is
// recorded.
class PlayerStatus : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // The energy lists are shared by the whole test program, so they are kept here and put
        // back in TearDown.
        savedCost = player::CardPackageEnergy::CardPackageEnergyList();
        savedTotal = player::CardPackageEnergy::CardPackageEnergyTotalList();
        // Costs of the first, second and third card. The totals set next are their running sums,
        // 100, 100 + 200 and 100 + 200 + 300, and the two lists must agree.
        player::CardPackageEnergy::SetCardPackageEnergyList({100, 200, 300});
        player::CardPackageEnergy::SetCardPackageEnergyTotalList({100, 300, 600});
        // The hooks look at the members each time they are called, so a test changes owned, held
        // or offered between events without setting the hooks again.
        UIPlayerInfo::cardCount = [this](battle::PropertyHolder&) { return owned; };
        UIPlayerInfo::containCard = [this](battle::PropertyHolder&, const std::string& id) { return id == held; };
        UIPlayerInfo::newCardPackage = [this] { return offered; };
        UIPlayerInfo::sendOtherMessage = [this](const std::string& m) { sent.push_back(m); };
        UIPlayerInfo::showToast = [this](const std::string& t) { toasts.push_back(t); };
        MakeHud();
    }
    // The hooks capture this fixture and have to go before it does. weaponAmmo is cleared as well,
    // though SetUp does not set it, because a test may have pointed it at a local variable.
    void TearDown() override {
        UIPlayerInfo::cardCount = nullptr;
        UIPlayerInfo::containCard = nullptr;
        UIPlayerInfo::newCardPackage = nullptr;
        UIPlayerInfo::sendOtherMessage = nullptr;
        UIPlayerInfo::showToast = nullptr;
        UIPlayerInfo::weaponAmmo = nullptr;
        player::CardPackageEnergy::SetCardPackageEnergyList(savedCost);
        player::CardPackageEnergy::SetCardPackageEnergyTotalList(savedTotal);
        HudWorld::TearDown();
    }
    UIPlayerInfo& info() { return hud->PlayerInfo(); }
    // An empty path reads the widget itself; otherwise the path names a child below it.
    std::string Read(int widget, std::string_view path = "") { return UIDriver(info().WidgetObject(widget)).ReadText(path); }
    bool Shown(int widget) { return info().WidgetObject(widget).ActiveSelf(); }
    // Only calls the listeners with the damage dealt; it does not lower health or shield. A test
    // sets those first and then uses this to announce the hit.
    void Hurt(const HudCharacter& c, int dealt) {
        battle::DamageParam param;
        for (auto& f : c.health->onHurt) f(param, dealt);
    }

    std::vector<int> savedCost, savedTotal;
    int owned = 0;
    std::string held;
    std::vector<std::string> offered;
    std::vector<std::string> sent, toasts;
};

TEST_F(PlayerStatus, HealthShieldGoldAndAmmunitionFollowTheLocalCharacterOnly) {
    MakeHudCharacter(world.World(), 2, 50, 50);
    EXPECT_EQ(Read(PI::HpSlider, "Text"), "0/0") << "another player's character is not shown";
    EXPECT_EQ(info().GetHolder(), nullptr);
    const HudCharacter self = MakeHudCharacter(world.World(), 1, 8, 3, true);
    EXPECT_EQ(Read(PI::HpSlider, "Text"), "8/8");
    EXPECT_EQ(Read(PI::ShieldSlider, "Text"), "3/3");
    EXPECT_EQ(info().GetHolder(), self.holder);
    // The values shown come from the health component, not from the damage reported: health goes
    // from 8 to 6 and the shield from 3 to 0, while the hit announces 5.
    self.health->SetCurShield(0);
    self.health->SetCurHP(6);
    Hurt(self, 5);
    EXPECT_EQ(Read(PI::HpSlider, "Text"), "6/8");
    EXPECT_EQ(Read(PI::ShieldSlider, "Text"), "0/3");
    EXPECT_FLOAT_EQ(info().WidgetObject(PI::HpSlider).GetComponent<engine::Slider>()->Value(), 0.75f);

    // The money data is optional and empty at first, so it has to be created before it is written
    // to. The change is then announced by hand.
    self.holder->moneyData.emplace();
    self.holder->moneyData->money = 42;
    self.holder->onMoneyChange();
    EXPECT_EQ(Read(PI::GoldText), "42");

    battle::skills::BulletNumSkillCondition clip;
    clip.clipCapacity = 12;
    clip.curCilp = -3;
    // The hook returns the address of a local clip, which therefore has to outlive every frame run
    // while this hook is in place.
    UIPlayerInfo::weaponAmmo = [&clip](battle::PropertyHolder&) { return &clip; };
    world.Frame();
    EXPECT_TRUE(Shown(PI::BulletObj));
    EXPECT_EQ(Read(PI::WeaponClipText), "0/12") << "a negative clip shows as 0";
    // A null clip means a weapon without ammunition to count, and the whole box goes. It also ends
    // the use of the local clip.
    UIPlayerInfo::weaponAmmo = [](battle::PropertyHolder&) { return nullptr; };
    world.Frame();
    EXPECT_FALSE(Shown(PI::BulletObj));
}

TEST_F(PlayerStatus, TheOverlayWarnsOnTheLastPointAndFlashesOnAHit) {
    const HudCharacter self = MakeHudCharacter(world.World(), 1, 3, 0, true);
    self.health->SetCurHP(2);
    Hurt(self, 1);
    // At 2 health a hit that dealt 1 flashes once, and the warning stays off.
    EXPECT_EQ(info().hitFlashes(), 1);
    EXPECT_EQ(info().overlayParam(), 0.0f);
    Hurt(self, 0);
    EXPECT_EQ(info().hitFlashes(), 1) << "a hit that dealt nothing flashes nothing";
    // On the last point with no shield the overlay switches to its steady warning instead of
    // flashing, so the count of flashes stays at 1.
    self.health->SetCurHP(1);
    Hurt(self, 1);
    EXPECT_EQ(info().overlayParam(), 1.0f);
    EXPECT_EQ(info().hitFlashes(), 1);
    // One point of shield is enough to end the warning, although health is still 1.
    self.health->SetCurShield(1);
    info().UpdateState(*self.holder);
    EXPECT_EQ(info().overlayParam(), 0.0f);
}

TEST_F(PlayerStatus, TheAimMarkerFollowsANewTargetOnce) {
    MakeHudCharacter(world.World(), 1, 3, 0, true);
    const HudCharacter target = MakeHudCharacter(world.World(), 100, 3, 0);
    auto& bus = core::EventDispatcher::Instance();
    bus.Dispatcher(GE::OnAim, target.holder);
    // The same target reported again must not start the marker afresh: it is still shown, but
    // aimShows stays at 1.
    bus.Dispatcher(GE::OnAim, target.holder);
    EXPECT_TRUE(Shown(PI::FollowObj));
    EXPECT_EQ(info().aimShows(), 1);
    // The cast gives the null the pointer type the listener expects; a bare nullptr would be sent
    // as a type of its own.
    bus.Dispatcher(GE::OnAim, static_cast<battle::PropertyHolder*>(nullptr));
    EXPECT_FALSE(Shown(PI::FollowObj));
}

// One line of the table: energy and cards owned go in; bar text, number of cards ready and glow
// are expected out.
struct EnergyCase {
    int energy;
    int owned;
    std::string text;
    std::string active;
    bool glow;
};

TEST_F(PlayerStatus, TheEnergyBarForATableOfEnergiesAndCardCounts) {
    const HudCharacter self = MakeHudCharacter(world.World(), 1, 3, 0, true);
    // The number ready is the count of totals reached less the cards owned: 350 reaches 100 and
    // 300, so 2 with none owned; 700 reaches all three, so 3 - 16 = -13. When none is ready the
    // bar shows progress to the next card: 599 with two owned is 599 - 300 = 299 of 300. Once all
    // totals are reached, or more cards are owned than the lists cover, it says Max. The bar glows
    // only for a number above zero.
    const std::vector<EnergyCase> cases = {
        {0, 0, "0/100", "0", false},     {50, 0, "50/100", "0", false},  {100, 0, "可激活", "1", true},
        {100, 1, "0/200", "0", false},   {350, 0, "可激活", "2", true},  {599, 2, "299/300", "0", false},
        {600, 1, "Max", "2", true},      {600, 3, "Max", "0", false},    {50, 15, "Max", "-15", false},
        {700, 16, "Max", "-13", false},
    };
    for (const EnergyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.energy) + " energy, " + std::to_string(c.owned) + " cards");
        self.holder->cardPackageEnergyNum = c.energy;
        owned = c.owned;
        core::EventDispatcher::Instance().Dispatcher(GE::OnCardPackageEnergyChange, self.holder);
        // Longer than the fifth of a second by which the refresh is delayed, so the new values are
        // in place when they are read.
        world.Frame(0.3);
        EXPECT_EQ(Read(PI::PowerSlider, "Text"), c.text);
        EXPECT_EQ(Read(PI::ActiveTxt), c.active);
        EXPECT_EQ(Shown(PI::PowerLightImg), c.glow);
        EXPECT_EQ(info().energyImage(), c.glow ? "CommonUI/cardBoxSoulLowLineTitleYellowBar" : "CommonUI/cardBoxSoulLowLineTitleBar");
    }
    EXPECT_TRUE(sent.empty()) << "no automatic activation while the setting is off";
}

TEST_F(PlayerStatus, TheRefreshWaitsAFifthOfASecondAndActivatesTheFirstCardNotHeld) {
    const HudCharacter self = MakeHudCharacter(world.World(), 1, 3, 0, true);
    UIUtils::SetPlayerAutoActiveCard(true);
    // Supplies the tip's format in the first and only language, so that the toast below can be
    // checked as finished text.
    localization::LanguageSource terms("Languages", {"Chinese"});
    terms.SetTerm("Config/BaseI2LocalizeConfig/CardActiveTips", 0, "已激活卡牌：{0}");
    localization::LocalizationManager::AddSource(std::move(terms));
    // The first card on offer is already held, so the choice has to pass over it and take 1002.
    offered = {"1001", "1002"};
    held = "1001";
    std::vector<std::string> activated;
    // The handle is kept because the listener captures a local list and must be removed before the
    // test ends.
    const core::EventHandle h = core::EventDispatcher::Instance().AddListener<std::string>(
        GE::OnCardActive, [&activated](const std::string& id) { activated.push_back(id); });
    // Exactly the cost of the first card, with none owned, so one activation is ready.
    self.holder->cardPackageEnergyNum = 100;
    core::EventDispatcher::Instance().Dispatcher(GE::OnCardPackageEnergyChange, self.holder);
    world.Frame(0.1);
    EXPECT_TRUE(sent.empty());
    // 0.1 and 0.15 add up to 0.25 seconds, past the delay of 0.2; the first frame alone was short
    // of it.
    world.Frame(0.15);
    EXPECT_EQ(sent, (std::vector<std::string>{"9_1002"}));
    EXPECT_EQ(activated, (std::vector<std::string>{"1002"}));
    ASSERT_EQ(toasts.size(), 1u);
    // The tip is its row's term, a format naming the card (a card without a row by its id).
    EXPECT_EQ(toasts[0], "已激活卡牌：1002");
    // The same first card offered again: sent again, announced once.
    core::EventDispatcher::Instance().Dispatcher(GE::OnCardPackageEnergyChange, self.holder);
    world.Frame(0.3);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(toasts.size(), 1u);
    // Every offered card held: nothing.
    held = "1002";
    offered = {"1002"};
    core::EventDispatcher::Instance().Dispatcher(GE::OnCardPackageEnergyChange, self.holder);
    world.Frame(0.3);
    EXPECT_EQ(sent.size(), 2u);
    core::EventDispatcher::Instance().RemoveListener(GE::OnCardActive, h);
    // The setting is stored outside the fixture, so it is switched off again for the tests that
    // expect no automatic activation.
    UIUtils::SetPlayerAutoActiveCard(false);
}

}  // namespace
}  // namespace ui::test

namespace ui::test {
namespace {

// Adds a clock to the status fixture for the mission box's countdowns.
class MissionBox : public PlayerStatus {
protected:
    void SetUp() override {
        PlayerStatus::SetUp();
        UIPlayerInfo::simulationTime = [this] { return now; };
    }
    void TearDown() override {
        UIPlayerInfo::simulationTime = nullptr;
        PlayerStatus::TearDown();
    }
    std::string Counter() { return Read(PI::MissionNumText); }
    // Starts at 10 rather than 0, so an end time and a duration cannot be mistaken for each other.
    float now = 10;
};

TEST_F(MissionBox, CountdownsWavesAndALevelWithoutObjective) {
    auto& bus = core::EventDispatcher::Instance();
    // No objective: the box goes.
    bus.Dispatcher(std::string("GameEventOnMissionInit"));
    EXPECT_FALSE(Shown(PI::MissionObj));
    EXPECT_EQ(info().totalMission(), 0);

    // This event carries the moment of the end, not a length: 3735 less the current 10 leaves 3725
    // seconds, which is 62 minutes and 5 seconds.
    bus.Dispatcher(std::string("GameEventOnSurviveCountDown"), sim::FP(10 + 3725));
    EXPECT_TRUE(Shown(PI::MissionObj));
    EXPECT_EQ(info().gameContent(), UIPlayerInfo::GameContent::SurviveCountDown);
    EXPECT_EQ(Counter(), "62:05") << "no hours in a countdown";
    EXPECT_EQ(info().missionIcon(), "CommonUI/newIcons_5");
    // 0.2 seconds remain, so rounding down would already show zero.
    now = 3734.8f;
    world.Frame();
    EXPECT_EQ(Counter(), "00:01") << "raised to a whole second";
    now = 3735;
    world.Frame();
    EXPECT_EQ(info().gameContent(), UIPlayerInfo::GameContent::Unkonwn) << "it ends once";
    EXPECT_FALSE(Shown(PI::MissionNumText));

    // After a countdown has ended and hidden the number, a plain count has to bring it back.
    bus.Dispatcher(std::string("GameEventOnSurviveCount"), 3);
    EXPECT_EQ(info().gameContent(), UIPlayerInfo::GameContent::SurviveCount);
    EXPECT_EQ(Counter(), "3");
    EXPECT_TRUE(Shown(PI::MissionNumText));

    // Unlike the survival countdown, this event carries a duration: the clock stands at 3735, yet
    // 5 gives five seconds left.
    bus.Dispatcher(std::string("GameEventOnDelayTriggerFindWarpGate"), sim::FP(5));
    EXPECT_EQ(info().gameContent(), UIPlayerInfo::GameContent::NormalCountDown);
    EXPECT_EQ(Counter(), "00:05");
    EXPECT_EQ(Read(PI::MissionText), "传送门打开");
    // Set up once: a later initialisation finds an objective already there.
    bus.Dispatcher(std::string("GameEventOnMissionInit"));
    EXPECT_TRUE(Shown(PI::MissionObj));
}

// The endless run's survival clock: the run's ticks less the time its town took, shown with hours
// and kept for the settlement and on the device for a resume; the town's own time is left out; a
// settled run's clock stops.
class SurvivalClock : public MissionBox {
protected:
    // Sets half a second per tick in a fresh config, leaving the saved one untouched, and a fixed
    // user id so that the stored values can be read back under a known name.
    void SetUp() override {
        MissionBox::SetUp();
        savedConfig = sim::TandemManager::ActiveConfig;
        auto config = std::make_shared<sim::TandemConfig>();
        config->lockedTimeStep = sim::FP::Half;
        sim::TandemManager::ActiveConfig = config;
        savedUid = UIUtils::Account().services().localUserId;
        UIUtils::Account().services().localUserId = [] { return std::string("me"); };
    }
    // The account and the room are shared by the whole test program, so what the run wrote to them
    // is cleared before the base fixture is torn down.
    void TearDown() override {
        player::UserData& data = UIUtils::Account().mutableData();
        data.IsDeepDark = false;
        data.DeepDarkTime = 0;
        data.DeepDarkDifferenceTime = sim::FP::Zero;
        match::RoomCustomDataManager::Instance().totalGameTicks = 0;
        match::RoomCustomDataManager::Instance().level = 0;
        UIUtils::Account().services().localUserId = savedUid;
        sim::TandemManager::ActiveConfig = savedConfig;
        MissionBox::TearDown();
    }
    // A new level: its scene, and the HUD made in it.
    void Enter(const std::string& scene) {
        // The old HUD must be gone before the new scene is loaded and its own HUD is made; the
        // frame between them runs without one.
        hud.reset();
        world.Frame();
        world.AddScene(scene);
        LoadScene(scene);
        MakeHud();
    }
    template <class T>
    T Kept(core::PlayerPrefsKey key, T otherwise) {
        // Reads under the same user id that SetUp installed; with any other id the stored values
        // would not be found.
        return core::PlayerPrefsManager::GetPlayerPrefs<T>(key, otherwise, false, "me");
    }
    std::shared_ptr<sim::TandemConfig> savedConfig;
    std::function<std::string()> savedUid;
};

TEST_F(SurvivalClock, CountsTheRunLessItsTownAndStopsOnceSettled) {
    using core::PlayerPrefsKey;
    player::UserData& data = UIUtils::Account().mutableData();
    match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    data.DeepDarkDifferenceTime = sim::FP(100);  // restored from a suspended run
    room.totalGameTicks = 7645;                  // 3822.5 s at half a second a tick
    room.level = 4;
    Enter("DeepDark_Level03");
    EXPECT_TRUE(data.IsDeepDark);
    world.Frame();
    // 3822.5 seconds less the 100 spent in town are 3722.5, raised to 3723: one hour, two minutes
    // and three seconds. DeepDarkTime keeps the unrounded value in milliseconds.
    EXPECT_EQ(Counter(), "01:02:03") << "raised to a whole second";
    EXPECT_EQ(data.DeepDarkTime, 3722500);
    EXPECT_EQ(info().gameContent(), UIPlayerInfo::GameContent::DeepDark);
    EXPECT_EQ(info().missionIcon(), "CommonUI/newIcons_5");
    EXPECT_EQ(Read(PI::MissionText), "存活时间");
    EXPECT_TRUE(Shown(PI::MissionObj));
    EXPECT_EQ(info().totalMission(), -1);
    EXPECT_EQ(Kept<std::string>(PlayerPrefsKey::DeepDarkGameTime, ""), "01:02:03");
    EXPECT_EQ(Kept<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, 0), 4);
    EXPECT_EQ(Kept<float>(PlayerPrefsKey::DeepDarkShopTime, 0.0f), 100.0f);

    // A minute in the town is left out, and the town shows no clock.
    now = 10;
    Enter("DeepDark_Town001");
    // Entered at 10 and left at 70, the town adds 60 seconds to the 100 already left out. The
    // ticks do not change, so DeepDarkTime has to stand still.
    now = 70;
    world.Frame();
    // Compares the fixed-point raw values, so the sum has to be exact.
    EXPECT_EQ(data.DeepDarkDifferenceTime.RawValue(), sim::FP(160).RawValue());
    EXPECT_EQ(data.DeepDarkTime, 3722500);
    EXPECT_FALSE(Shown(PI::MissionObj));

    Enter("DeepDark_Level04");
    world.Frame();
    // The same ticks with 160 seconds left out: 3662.5, raised to 3663.
    EXPECT_EQ(Counter(), "01:01:03");
    EXPECT_EQ(data.DeepDarkTime, 3662500);
    EXPECT_EQ(Kept<float>(PlayerPrefsKey::DeepDarkShopTime, 0.0f), 160.0f);

    // Settled: the flag is down and the clock stands.
    data.IsDeepDark = false;
    // If the clock still ran, 9000 ticks would be 4500 seconds and the counter would read
    // 01:12:20.
    room.totalGameTicks = 9000;
    world.Frame();
    EXPECT_EQ(data.DeepDarkTime, 3662500);
    EXPECT_EQ(Counter(), "01:01:03");
}

// The tower floor comes from the room's data.
TEST_F(MissionBox, TheTowerFloorIsTheRoomsLevel) {
    // Set before the new HUD is made, so the floor is already there when the mission box is set
    // up.
    match::RoomCustomDataManager::Instance().level = 7;
    hud.reset();
    world.Frame();
    world.AddScene("Tower_Level07");
    LoadScene("Tower_Level07");
    MakeHud();
    core::EventDispatcher::Instance().Dispatcher(std::string("GameEventOnMissionInit"));
    // The room is shared between tests, so its level goes back to 0 at once. The counter is
    // expected to keep the 7 it took when the mission was set up.
    match::RoomCustomDataManager::Instance().level = 0;
    EXPECT_EQ(info().gameContent(), UIPlayerInfo::GameContent::Tower);
    EXPECT_EQ(Counter(), "7");
    EXPECT_TRUE(Shown(PI::MissionObj));
}

}  // namespace
}  // namespace ui::test
