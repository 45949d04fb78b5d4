// The puppet city and phantom theater entry popups (their material icons, the enter button's
// countdown and start action on the clicking client) and the reward grid of game-type maps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/core/ConfigError.h"
#include "config/tables/GameTypeRewardIntroduceConfig.h"
#include "config/tables/MaterialConfig.h"
#include "platform/ui/Popup.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/ModeEntryPanels.h"
#include "ui/modes/RegisterModes.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

// Reads a shipped table from the source tree in binary mode, so its line ends reach the parser
// unchanged. A file that cannot be opened gives an empty string and no error here.
std::string ModeEntryConfigFile(const std::string& name) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Config/" + name + ".txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One row per line: the key, then six columns parted by `$`. The first five hold amounts and the
// sixth the material ids. For StarsAndCrystals the third column is "5~9" and the fifth "7;8",
// which the grid test expects back as money types 2 and 4.
constexpr const char* kModeEntryRewards =
    "Skybattle$$$$$$3002;3003\n"
    "DreamDrama$$$$$$3003\n"
    "StarsAndCrystals$$$5~9$$7;8$\n"
    "Everything$1~2$3$4$5$6$\n";

// Fixture for both entry popups. The room, network and event log are replaced by lambdas that
// count calls or append to the members below, so a test acts through the panel and then reads
// those members.
class ModeEntry : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterModePanels();
        BundlePopupWorld::SetUp();
        config::MaterialConfig::LoadInstance(ModeEntryConfigFile("MaterialConfig"));
        config::GameTypeRewardIntroduceConfig::LoadInstance(kModeEntryRewards);
        world.AddScene("Lobby");
        LoadScene("Lobby");
        RoomStartServices s;
        s.isConnected = [this] { return connected; };
        s.closeRoom = [this] { ++closes; };
        s.sendRoomStart = [this] { ++starts; };
        s.openRoom = [this] { ++opens; };
        s.showToast = [this](const std::string& t) { toasts.push_back(t); };
        UINotificationUtil::SetRoomStartServices(s);
        // Services are static and outlive a test, so they are emptied before the ones needed here
        // are filled in.
        ModeEntryNotificaion::services = {};
        ModeEntryNotificaion::services.isConnected = [this] { return connected; };
        ModeEntryNotificaion::services.enterGameInRoom = [this](const std::string& scene) { entered.push_back(scene); };
        ModeEntryNotificaion::services.roomPlayers = [this] { return players; };
        ModeEntryNotificaion::services.localUserId = [] { return std::string("me"); };
        ModeEntryNotificaion::services.lockstepPlayerCount = [this] { return lockstepPlayers; };
        // Joins the event number and its values with bars into one string. An empty value leaves
        // two bars side by side, as in "40001|R7|3||me".
        ModeEntryNotificaion::services.logEvent = [this](int event, const std::vector<std::string>& values) {
            events.push_back(std::to_string(event));
            for (const auto& v : values) events.back() += "|" + v;
        };
        match::RoomCustomDataManager::Instance().roomName = "R7";
    }
    // The services hold lambdas that capture this fixture, so they must be dropped before it is
    // destroyed. The room singleton and the reward table would otherwise carry their values into
    // the next test.
    void TearDown() override {
        ModeEntryNotificaion::services = {};
        match::RoomCustomDataManager::Instance().roomName.reset();
        match::RoomCustomDataManager::Instance().curskyBattleMobseNum = 0;
        config::GameTypeRewardIntroduceConfig::LoadInstance("");
        BundlePopupWorld::TearDown();
    }
    // Runs quarter-second frames until at least s seconds have passed: 3.25 makes 13 frames, and
    // 0.3 would make 2. The small tolerance keeps a rounding error from adding a frame.
    void Seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += 0.25) world.Frame(0.25);
    }
    // Shows one of the two popups and returns its panel as the shared base type, so a test can
    // treat both alike.
    ModeEntryNotificaion& Open(bool puppet) {
        if (puppet) {
            UINotificationUtil::ShowPuppetCityNotificaion();
        } else {
            UINotificationUtil::ShowPhantomTheaterNotificaion();
        }
        // The popup's show animation ends before its buttons take presses.
        Settle();
        if (puppet) return UINotificationUtil::PanelOf<PuppetCityNotificaion>(UINotificationUtil::PuppetCityNotificaion);
        return UINotificationUtil::PanelOf<PhantomTheaterNotificaion>(UINotificationUtil::PhantomTheaterNotificaion);
    }

    // The lambdas read these at the moment of the call, so a test may change connected or players
    // while a popup is open or a countdown runs.
    bool connected = true;
    int closes = 0, starts = 0, opens = 0, lockstepPlayers = 1;
    std::vector<std::string> toasts, entered, events;
    std::vector<ModeEntryServices::Player> players;
};

TEST_F(ModeEntry, EachPopupListsItsModesMaterialsAndEveryHideRemovesThem) {
    struct Case {
        bool puppet;
        std::string path;
        std::vector<int> materials;
    };
    // The expected ids are those in the last column of the Skybattle and DreamDrama rows, in the
    // same order.
    const Case cases[] = {{true, UINotificationUtil::PuppetCityNotificaion, {3002, 3003}},
                          {false, UINotificationUtil::PhantomTheaterNotificaion, {3003}}};
    for (const Case& c : cases) {
        ModeEntryNotificaion& panel = Open(c.puppet);
        UIDriver d = UIDriver::ForPopup(c.path);
        EXPECT_FALSE(d.Get("Background/Reward/RewardGrid/Item").ActiveSelf()) << "the template stays hidden";
        ASSERT_EQ(panel.itemDataArray().size(), c.materials.size()) << c.path;
        for (std::size_t i = 0; i < c.materials.size(); ++i) {
            const auto& icon = panel.itemDataArray()[i];
            EXPECT_EQ(icon.spritePath, config::MaterialConfig::Current().Get(c.materials[i])->UISpritePathSmall);
            EXPECT_TRUE(icon.go->ActiveSelf());
            EXPECT_EQ(icon.go->GetTransform().LocalScale().x, 1.0f);
            // Each icon does carry its three labels, but all stay switched off here, so only the
            // picture shows.
            for (const engine::Text* t : {icon.nametext.Get(), icon.rangetext.Get(), icon.fristtext.Get()}) {
                ASSERT_NE(t, nullptr);
                EXPECT_FALSE(t->GetGameObject().ActiveSelf());
            }
        }
        // A second show without a hide adds a second set after the first.
        Open(c.puppet);
        // The panel reference taken before the second show is still good, because the popup is
        // kept and shown again. Its item list grows from 2 to 4 for the city and from 1 to 2 for
        // the theater.
        EXPECT_EQ(panel.ItemList().size(), 2 * c.materials.size());
        // The references are copied before the hide because the panel's own list is emptied by it.
        // A Ref tests false once its object is destroyed, which is what the loop below relies on.
        const std::vector<engine::Ref<engine::GameObject>> made = panel.ItemList();
        UINotificationUtil::HideNotification(c.path);
        Settle();
        EXPECT_TRUE(panel.ItemList().empty());
        for (const auto& go : made) EXPECT_FALSE(go) << "destroyed on hide";
    }
}

TEST_F(ModeEntry, AMissingModeRowThrows) {
    // Replaces the fixture's table with one that has no Skybattle row, so the city popup fails
    // while it is being shown and the error passes out through Open.
    config::GameTypeRewardIntroduceConfig::LoadInstance("DreamDrama$$$$$$3003\n");
    EXPECT_THROW(Open(true), config::ConfigError);
}

// One room setup and the events it must log. Each player is a number and a user id, and leaderNum
// selects the leader by that number.
struct StartCase {
    const char* name;
    bool puppet;
    int lockstepPlayers;
    std::vector<ModeEntryServices::Player> players;
    int leaderNum;  // curskyBattleMobseNum
    std::vector<std::string> events;
};

class ModeEntryStart : public ModeEntry, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ModeEntryStart, TheEnterButtonCountsDownThenMovesTheRoomAndReportsTheChoice) {
    const StartCase& c = GetParam();
    lockstepPlayers = c.lockstepPlayers;
    players = c.players;
    match::RoomCustomDataManager::Instance().curskyBattleMobseNum = c.leaderNum;
    Open(c.puppet);
    UIDriver d = UIDriver::ForPopup(c.puppet ? UINotificationUtil::PuppetCityNotificaion : UINotificationUtil::PhantomTheaterNotificaion);
    d.Click("Background/EnterBtn");
    // The room is closed and the start sent by the press itself, before any of the countdown has
    // run.
    EXPECT_EQ(closes, 1) << "started as the master";
    EXPECT_EQ(starts, 1);
    engine::Popup* count = UINotificationUtil::Cached(UINotificationUtil::RoomStartCountNotification);
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->IsVisible());
    // The two waits stand on either side of the 3.5 s mark: 3.25 s enters nothing, and 3.75 s in
    // all has entered the scene once.
    Seconds(3.25);
    EXPECT_TRUE(entered.empty()) << "nothing before 3.5 s";
    Seconds(0.5);
    EXPECT_EQ(entered, (std::vector<std::string>{c.puppet ? "SkyBattleMap_001" : "DreamDramaMap"}));
    EXPECT_EQ(events, c.events);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(opens, 0);
}

// The value after the room name is 3 for the city and 4 for the theater. Alone, the list of others
// is empty and the local user stands last. In the party, 702 picks player 2, so "b" is last and
// "a;c" are the others. In the final case player 2 is not in the room: the scene is still entered
// but nothing is logged.
INSTANTIATE_TEST_SUITE_P(
    Rooms, ModeEntryStart,
    ::testing::Values(
        StartCase{"AloneThePuppetCity", true, 1, {{1, "me"}}, 0, {"40001|R7|3||me"}},
        StartCase{"AloneTheTheater", false, 1, {{1, "me"}}, 0, {"40001|R7|4||me"}},
        StartCase{"APartyNamesItsLeader", true, 3, {{1, "a"}, {2, "b"}, {3, "c"}}, 702, {"40001|R7|3|a;c|b"}},
        StartCase{"ALeaderWhoLeftSendsNoEvent", false, 2, {{1, "a"}, {3, "c"}}, 2, {}}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

TEST_F(ModeEntry, OfflineAtTheEndTheCountdownClosesWithAToastAndTheRoomReopens) {
    Open(true);
    UIDriver::ForPopup(UINotificationUtil::PuppetCityNotificaion).Click("Background/EnterBtn");
    ASSERT_EQ(closes, 1);
    // The connection drops only after the press, so the room has already been closed when the
    // countdown ends and finds it gone.
    connected = false;
    Seconds(3.75);
    engine::Popup* count = UINotificationUtil::Cached(UINotificationUtil::RoomStartCountNotification);
    ASSERT_NE(count, nullptr);
    Settle();
    EXPECT_FALSE(count->IsVisible());
    EXPECT_EQ(toasts, (std::vector<std::string>{"网络错误"}));
    EXPECT_EQ(opens, 1) << "the closed room takes new players again";
    EXPECT_TRUE(entered.empty());
    EXPECT_TRUE(events.empty());
    Seconds(3);
    EXPECT_EQ(opens, 1) << "reopened once, though the countdown's own time-out follows";
}

// ----- the reward grid

class RewardGrid : public ModeEntry {
protected:
    // Makes a fresh grid from its prefab with no parent. The asset pointer is held until the copy
    // is made, and a missing or wrong asset becomes a named exception instead of a null
    // dereference.
    RewardGridPanel& Grid() {
        engine::AssetPtr keep = bundles->LoadSync("Assets.Resources.Prefab.UI.Modes.RewardGridPanel.prefab",
                                                  BundleWorks::UnloadChoice::UnloadWhenSceneChange);
        const auto* t = dynamic_cast<const engine::TemplateAsset*>(keep.get());
        if (t == nullptr || t->Root() == nullptr) throw std::runtime_error("RewardGridPanel: not a template");
        return *world.World().Instantiate(*t->Root(), nullptr).GetComponent<RewardGridPanel>();
    }
};

TEST_F(RewardGrid, OneItemPerFilledColumnInCurrencyOrder) {
    struct Case {
        const char* map;
        std::vector<int> moneyTypes;
        std::vector<std::string> amounts;
        std::vector<std::string> names;
    };
    // The order matters, since one grid shows all three in turn: it goes from 2 items to 5 and
    // then to none, so items left from the fuller map must be hidden. From "7;8" only the "7" is
    // expected, as the second entry belongs to the first pass.
    const Case cases[] = {
        {"StarsAndCrystals", {2, 4}, {"5~9", "7"}, {"星星", "魔晶"}},
        {"Everything", {0, 5, 2, 6, 4}, {"1~2", "3", "4", "5", "6"}, {"钻石", "经验", "星星", "巡夜信物", "魔晶"}},
        {"Skybattle", {}, {}, {}},
    };
    RewardGridPanel& grid = Grid();
    for (const Case& c : cases) {
        grid.Show(c.map);
        std::vector<int> types;
        for (const auto& e : grid.dataList()) {
            types.push_back(e.moneyType);
            EXPECT_FALSE(e.isFirstPass);
        }
        EXPECT_EQ(types, c.moneyTypes) << c.map;
        GridLayoutGroupInit& filler = *grid.groupInit();
        int shown = 0;
        // Items stay in the list after they are hidden, so the active ones are counted and not the
        // list's size.
        for (const auto& item : filler.itemObjList) shown += item && item->ActiveSelf() ? 1 : 0;
        ASSERT_EQ(shown, static_cast<int>(c.amounts.size())) << c.map << ": the rest are hidden";
        for (std::size_t i = 0; i < c.amounts.size(); ++i) {
            // The filler hands back a base type. The cast to a reference throws if the item is of
            // another kind, which fails the test at once.
            auto& item = dynamic_cast<RewardGridPanel::RewardItem&>(filler.GetItemInit(static_cast<int>(i)));
            EXPECT_EQ(item.normalRewardText->text, c.amounts[i]) << c.map << " " << i;
            EXPECT_EQ(item.nameText->text, c.names[i]) << c.map << " " << i;
            EXPECT_FALSE(item.firstRewardText->GetGameObject().ActiveSelf());
        }
    }
    UIDriver d(grid.GetGameObject());
    EXPECT_FALSE(d.Get("FirstPass").ActiveSelf());
    EXPECT_THROW(grid.Show("NoSuchMap"), config::ConfigError);
}

TEST_F(RewardGrid, AFirstPassEntryShowsOnlyWhenAskedAndPresent) {
    RewardGridPanel& grid = Grid();
    grid.Show("StarsAndCrystals");
    // Show must run first, since it fills the grid. Index 1 is the second filled column of this
    // row, the one with money type 4.
    auto& item = dynamic_cast<RewardGridPanel::RewardItem&>(grid.groupInit()->GetItemInit(1));
    item.Set(4, {"7", "8"}, true);
    EXPECT_TRUE(item.firstRewardText->GetGameObject().ActiveSelf());
    EXPECT_EQ(item.firstRewardText->text, "8");
    // The flag alone is not enough: with a single amount there is no second entry to show, so the
    // label that the previous call switched on must go off again.
    item.Set(4, {"7"}, true);
    EXPECT_FALSE(item.firstRewardText->GetGameObject().ActiveSelf());
    item.Set(4, {""}, false);
    EXPECT_EQ(item.normalRewardText->text, "") << "an empty first entry shows an empty amount";
}

}  // namespace
}  // namespace ui::test
