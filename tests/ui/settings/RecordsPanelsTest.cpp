// The run's trophies over its settlement, and the player level track with its claims, over the
// bundled templates.

#include <gtest/gtest.h>

#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/login/GoogleHelper.h"
#include "ui/settings/Records.h"
#include "ui/settings/Settings.h"
#include "ui/social/SocialFixture.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UtilsView.h"

namespace ui::test {
namespace {

// Takes channels from 0 to 255 and fixes alpha at 255, so the colour comparisons below expect
// opaque text.
engine::Color Rgb(int r, int g, int b) { return core::Utils::RGBAInt2Color(r, g, b, 255); }

// Opens the trophies over a settlement the test supplies. The hooks that end a match only append
// their names to calls, so a test can compare both which ones ran and in what order.
class RecordsPanels : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterSettingsPanels();
        TrophyNotification::services = {};
        // This hook and the next read the fixture's fields when the panel calls them, not when
        // they are installed. A test can therefore change count or mode between two openings
        // without setting the services again.
        TrophyNotification::services.countProtocol = [this] { return count; };
        TrophyNotification::services.replayMode = [this] { return mode; };
        TrophyNotification::services.endSinglePlayer = [this] { calls.push_back("end single"); };
        TrophyNotification::services.leaveRoom = [this] { calls.push_back("leave"); };
        TrophyNotification::services.singlePlayerEndGame = [this] { calls.push_back("end replay"); };
        TrophyNotification::services.clearRecordFlag = [this] { calls.push_back("clear flags"); };
        TrophyNotification::services.clearKillBosses = [this] { calls.push_back("clear bosses"); };
    }
    void TearDown() override {
        // The hooks capture this fixture and services is static, so they are dropped before the
        // fixture is destroyed.
        TrophyNotification::services = {};
        SocialWorld::TearDown();
    }
    TrophyNotification& OpenTrophies() {
        UINotificationUtil::ShowTrophyNotification();
        Settle();
        return Panel<TrophyNotification>(UINotificationUtil::TrophyNotification);
    }
    // Builds a settlement from currencies and (id, number) pairs, keeping the order of the pairs.
    // The money is copied, so changing the argument later has no effect on the settlement.
    static std::shared_ptr<net::C2S_Count> Count(net::MoneyData money, std::vector<std::pair<int, int>> materials) {
        auto c = std::make_shared<net::C2S_Count>();
        c->moneyData = std::make_shared<net::MoneyData>(money);
        // The list is created even when no materials are given, so such a settlement has an empty
        // list rather than an absent one.
        c->materialData.emplace();
        for (const auto& [id, num] : materials) {
            auto m = std::make_shared<net::MaterialData>();
            m->id = id;
            m->num = num;
            c->materialData->push_back(m);
        }
        return c;
    }
    // Reads the height of the scroll holder, which the panel sets from the number of cells: -90
    // for none or three, -26 for six. The popup must be open.
    float HolderY() {
        return UIDriver::ForPopup(UINotificationUtil::TrophyNotification).Get("Background/Scroll").GetTransform().LocalPosition().y;
    }

    std::shared_ptr<net::C2S_Count> count;
    int mode = static_cast<int>(sim::ReplayMode::RECORD_REPLAY);
    std::vector<std::string> calls;
};

TEST_F(RecordsPanels, TrophiesListTheSettlementsCurrenciesThenItsMaterialsAndPlaceTheHolderByTheirCount) {
    net::MoneyData money;
    money.diamond = 0;
    money.star = 30;
    money.crystal = 5;
    money.dollMatchineCoin = 9;  // never a spoil
    count = Count(money, {{150, 3}});
    TrophyNotification& t = OpenTrophies();
    // Currencies come first under their goods ids, star as 2 and crystal as 4, then the materials
    // under their own ids. The zero diamond is skipped and dollMatchineCoin is left out even
    // though it is 9. idList and numList run in parallel.
    EXPECT_EQ(t.idList(), (std::vector<int>{2, 4, 150}));
    EXPECT_EQ(t.numList(), (std::vector<int>{30, 5, 3}));
    const std::vector<UIGoodsItem*> shown = t.ShownItems();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->numTxt().text, "30");
    EXPECT_EQ(shown[2]->numTxt().text, "3");
    EXPECT_FALSE(shown[1]->bgImg().GetGameObject().ActiveSelf()) << "the cells show no background";
    EXPECT_FLOAT_EQ(HolderY(), -90.0f);
}

TEST_F(RecordsPanels, SixSpoilsLiftTheHolderAndARunWithoutSpoilsShowsNoCell) {
    net::MoneyData money;
    money.diamond = 1;
    money.newYearMoney = 2;
    money.star = 3;
    money.crystal = 4;
    count = Count(money, {{150, 1}, {19, 2}});
    // Currencies go in ascending id, but materials keep the settlement's order, so 150 stays ahead
    // of 19.
    EXPECT_EQ(OpenTrophies().idList(), (std::vector<int>{0, 1, 2, 4, 150, 19}));
    // This shows the popup a second time while it is already open. The count must still be 6, so
    // showing again has to rebuild the cells and not append to them.
    EXPECT_EQ(OpenTrophies().ShownItems().size(), 6u);
    EXPECT_FLOAT_EQ(HolderY(), -26.0f);

    // Destroys the cached popups so that the next opening builds a new panel for the empty
    // settlement. Paths with nothing cached give null and are skipped.
    for (auto& path : UINotificationUtil::SceneCachePaths()) {
        if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
    }
    Settle();
    count = Count(net::MoneyData{}, {});
    EXPECT_TRUE(OpenTrophies().ShownItems().empty());
    EXPECT_FLOAT_EQ(HolderY(), -90.0f);
}

TEST_F(RecordsPanels, ClosingTheTrophiesEndsTheMatchTheWayItsModeSays) {
    count = Count(net::MoneyData{}, {});
    // The expected lists are in call order. Single player ends its own match and never leaves a
    // room; the other modes leave first, and a loaded replay is then ended as well. The two
    // clean-up calls come last in each mode.
    const struct {
        sim::ReplayMode mode;
        std::vector<std::string> calls;
    } cases[] = {
        {sim::ReplayMode::SINGLE_PLAYER, {"end single", "clear flags", "clear bosses"}},
        {sim::ReplayMode::LOAD_REPLAY, {"leave", "end replay", "clear flags", "clear bosses"}},
        {sim::ReplayMode::RECORD_REPLAY, {"leave", "clear flags", "clear bosses"}},
        {sim::ReplayMode::NO_REPLAY, {"leave", "clear flags", "clear bosses"}},
    };
    for (const auto& c : cases) {
        mode = static_cast<int>(c.mode);
        // The hooks append, so without this each case would also see the calls of the cases before
        // it.
        calls.clear();
        OpenTrophies();
        UIDriver::ForPopup(UINotificationUtil::TrophyNotification).Click("Background/BackBtn");
        Settle();
        EXPECT_EQ(calls, c.calls) << mode;
        EXPECT_FALSE(Visible(UINotificationUtil::TrophyNotification)) << mode;
    }
}

// Sets up a track of eleven rewards, at levels 0 to 50 in steps of 5, for an account at 47 with
// rewards waiting at 20 and 40. That covers the three states: unclaimed, already claimed (45) and
// locked (50).
class LevelTrack : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterSettingsPanels();
        Rows rows;
        for (int level = 0; level <= 50; level += 5) {
            Cells cells{{"RewardType", "0"}, {"RewardItemStr", "gem"}, {"RewardSpritePath", "Reward/gem"},
                        {"RewardIntroduceName_I2Localize", "n"}, {"RewardIntroduce_I2Localize", "i"}};
            // The reward type decides which table the item number points into. Type 1 looks up a
            // chest, here row 3 of OpenTreasureConfig; type 2, used at level 50, looks up row 21
            // of UnlockItemConfig.
            if (level == 15) cells = {{"RewardType", "1"}, {"RewardItemInt", "3"}};
            if (level == 50) cells = {{"RewardType", "2"}, {"RewardItemInt", "21"}, {"RewardSpritePath", "Reward/unlock"}};
            rows.push_back({std::to_string(level), cells});
        }
        tables->Table("PlayerLevelConfig", rows);
        // Level 10 is the only one with a title row, so its neighbours show how a cell looks
        // without a title.
        tables->Table("PlayerLevelTitleConfig", {{"10", {{"Name_I2Localize", "rookie"}, {"Color", "16711680"}, {"IconSprite", "Title/rookie"}}}});
        tables->Table("OpenTreasureConfig", {{"3", {{"TreasureColor", "2"}, {"Name_I2Localize", "chest"}}}});
        tables->Table("UnlockItemConfig", {{"21", {{"Color", "255"}, {"Name_I2Localize", "unlock"}}}});
        tables->Load();
        UIUtils::SetAccount(store.get());
        store->mutableData().certificateNum = 47;
        // Holds the levels reached but not yet claimed. A level up to certificateNum that is
        // missing from this set counts as claimed.
        store->mutableData().unopenPlayerLevelItemSet = {20, 40};
    }
    PlayerLevelNotification& Open() {
        UINotificationUtil::ShowPlayerLevelNotification();
        Settle();
        return Panel<PlayerLevelNotification>(UINotificationUtil::PlayerLevelNotification);
    }
    // The cell of a level (rows every 5 levels from 0: list index = level / 5).
    PlayerLevelItem& Cell(PlayerLevelNotification& p, int level) { return *p.CellAt(level / 5); }
    // Delivers the server's answer to a claim: 2001 accepts it, and the tests use 4002 as a
    // refusal. The level comes back in the message, so the panel can find the cell it belongs to.
    void Reply(int level, int code) {
        net::S2C_ReceivePlayerLevelItem m;
        m.rtCode = static_cast<int16_t>(code);
        m.dgMessage = std::string();
        m.playerLevelId = level;
        Deliver(m);
        Settle();
    }
};

TEST_F(LevelTrack, TheTrackOpensAtTheFirstUnclaimedLevelOrTheAccountsLevel) {
    PlayerLevelNotification& p = Open();
    // The lowest unclaimed level wins: 20 / 5 = 4, although 40 is waiting too.
    EXPECT_EQ(p.moveIndex(), 4) << "levels 20 and 40 unclaimed, a step of 5";
    EXPECT_EQ(p.curNumText().text, "47");
    const float itemWidth = 140.0f;
    // The line grows by one item width per 5 levels and also covers part of a step: 47 / 5 = 9.4
    // items, so 140 * 9.4 + 3.14 = 1319.14.
    EXPECT_FLOAT_EQ(p.lineImageRect().sizeDelta.x, itemWidth * (47.0f / 5.0f) + 3.14f);
    // The first step is 200 wide and each later one 140, so index 4 shifts the content by 200 + 3
    // * 140 = 620 from moveOffset. Index 0 does not shift it at all, as checked below.
    EXPECT_FLOAT_EQ(p.ContentX(), p.moveOffset() - (200.0f + 3 * itemWidth));

    social::PopupOf(p).Hide();
    Settle();
    store->mutableData().certificateNum = 0;
    // With nothing left to claim the track falls back to the account's own level, which is 0 here
    // and gives index 0.
    store->mutableData().unopenPlayerLevelItemSet.clear();
    Open();
    EXPECT_EQ(p.moveIndex(), 0);
    EXPECT_FLOAT_EQ(p.ContentX(), p.moveOffset());
}

TEST_F(LevelTrack, EachRewardShowsItsStateTitleAndIcon) {
    // Makes the chest at 15 claimable in place of level 40, so a chest and a plain reward are both
    // checked in the unclaimed state.
    store->mutableData().unopenPlayerLevelItemSet = {15, 20};
    PlayerLevelNotification& p = Open();
    const struct {
        int level;
        int state;
    } cases[] = {{20, 1}, {45, 2}, {50, 0}, {15, 1}};
    for (const auto& c : cases) {
        PlayerLevelItem& cell = Cell(p, c.level);
        EXPECT_EQ(PlayerLevelItem::StateOf(c.level), c.state) << c.level;
        // The flashing frame belongs to state 1 only and the claimed mark to state 2 only. The
        // claimed mark replaces the text, so the text shows in the other two states.
        EXPECT_EQ(cell.flashingImageObj().ActiveSelf(), c.state == 1) << c.level;
        EXPECT_EQ(cell.stateImageObj().ActiveSelf(), c.state == 2) << c.level;
        EXPECT_EQ(cell.stateText().GetGameObject().ActiveSelf(), c.state != 2) << c.level;
        if (c.state == 1) {
            EXPECT_EQ(cell.stateText().text, "可领取");
            EXPECT_EQ(cell.stateText().color, Rgb(247, 195, 35));
        }
        if (c.state == 0) {
            EXPECT_EQ(cell.stateText().text, "未解锁");
            EXPECT_EQ(cell.stateText().color, Rgb(204, 204, 204));
        }
    }
    // The first number in the icon name is the chest's colour, not its id: level 15 points to row
    // 3, whose TreasureColor is 2.
    EXPECT_EQ(social::SpritePathOf(Cell(p, 15).iconImage().GetGameObject()), "ChestTreasure/chestRewardLIcon_2_1");
    EXPECT_EQ(Cell(p, 20).nameText().text, "7钻石");
    EXPECT_EQ(Cell(p, 20).numText().text, "20");
    EXPECT_EQ(Cell(p, 20).numText().color, Rgb(139, 114, 82)) << "no title row";
    EXPECT_FALSE(Cell(p, 20).levelProgressImage().GetGameObject().ActiveSelf());
    EXPECT_TRUE(Cell(p, 10).levelProgressImage().GetGameObject().ActiveSelf());
    EXPECT_EQ(Cell(p, 10).numText().color, engine::Color::White());
}

TEST_F(LevelTrack, OnlyAnUnclaimedRewardIsClaimedAndTheServersYesMarksItClaimed) {
    PlayerLevelNotification& p = Open();
    for (int level : {45, 50}) Cell(p, level).iconBtn().onClick.Emit();
    EXPECT_TRUE(Sent<net::C2S_ReceivePlayerLevelItem>().empty()) << "claimed and locked rewards send nothing";
    Cell(p, 20).iconBtn().onClick.Emit();
    auto sent = Sent<net::C2S_ReceivePlayerLevelItem>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->uid.value_or(""), "me");
    EXPECT_EQ(sent[0]->playerLevelId, 20);

    // The claim is settled by the reply and not by the tap. Until a 2001 comes, the level stays in
    // the account's set and the cell keeps flashing.
    Reply(20, 4002);
    EXPECT_TRUE(Cell(p, 20).flashingImageObj().ActiveSelf()) << "a refusal changes nothing";
    EXPECT_TRUE(store->data().unopenPlayerLevelItemSet.contains(20));
    Reply(20, 2001);
    EXPECT_FALSE(store->data().unopenPlayerLevelItemSet.contains(20));
    EXPECT_TRUE(Cell(p, 20).stateImageObj().ActiveSelf());
    EXPECT_FALSE(Cell(p, 20).flashingImageObj().ActiveSelf());
    // The sent list is cumulative, so a size still at 1 means that this tap on a claimed reward
    // sent nothing.
    Cell(p, 20).iconBtn().onClick.Emit();
    EXPECT_EQ(Sent<net::C2S_ReceivePlayerLevelItem>().size(), 1u);
}


// Covers the older settings window, which takes its hooks from NewSettingNotification::services.
// Scene, platform, sign-in result and mode are fields the hooks read on each call, and the side
// effects land in steps in the order they happen.
class OlderSettings : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterSettingsPanels();
        NewSettingNotification::services = {};
        auto& s = NewSettingNotification::services;
        s.sceneName = [this] { return scene; };
        s.androidChannelSdk = [this] { return android; };
        s.playServicesAvailable = [this] { return playServices; };
        // Answers at once, inside the call, so a test can look at steps right after starting a
        // binding. The user is handed over even when signInOk is false, so the window has to go by
        // the flag.
        s.googleSignIn = [this](const GoogleHelper::Configuration&, auto done) {
            steps.push_back("sign in");
            done(signInOk, GoogleSignInUser{"google-user", "id-token"});
        };
        s.bindGooglePlay = [this](const std::string& token) {
            const GoogleHelper* helper = SettingNotification::Instance ? SettingNotification::Instance->googleHelper() : nullptr;
            // The suffix appears only if the helper still counts as signed in when the bind
            // request goes out. Expecting a plain "bind id-token" therefore also checks that the
            // sign-out came first.
            steps.push_back("bind " + token + (helper && helper->signedIn() ? " while signed in" : ""));
        };
        s.bindFacebook = [this](const std::string& cid) { facebook.push_back(cid); };
        for (const char* hook : {"leaveWaitingRoom", "sendForcedSettlement", "raiseForceQuit", "sendOutgoingCommands",
                                 "endSinglePlayer", "saveRecord", "leaveMatchRoom", "singlePlayerEndGame", "clearRecordFlag"}) {
            std::function<void()> f = [this, hook] { steps.push_back(hook); };
            // Copied into a string so that the comparisons below look at the text; comparing the
            // char pointers with literals would compare addresses.
            const std::string h = hook;
            if (h == "leaveWaitingRoom") s.leaveWaitingRoom = f;
            if (h == "sendForcedSettlement") s.sendForcedSettlement = f;
            if (h == "raiseForceQuit") s.raiseForceQuit = f;
            if (h == "sendOutgoingCommands") s.sendOutgoingCommands = f;
            if (h == "endSinglePlayer") s.endSinglePlayer = f;
            if (h == "saveRecord") s.saveRecord = f;
            if (h == "leaveMatchRoom") s.leaveMatchRoom = f;
            if (h == "singlePlayerEndGame") s.singlePlayerEndGame = f;
            if (h == "clearRecordFlag") s.clearRecordFlag = f;
        }
        s.replayMode = [this] { return mode; };
        s.stopSinglePlayer = [this](bool stop) { steps.push_back(stop ? "pause" : "resume"); };
    }
    void TearDown() override {
        NewSettingNotification::services = {};
        SocialWorld::TearDown();
    }
    SettingNotification& Open() {
        UINotificationUtil::GetPopup(UINotificationUtil::SettingNotificationPath).Show();
        Settle();
        EXPECT_NE(SettingNotification::Instance, nullptr);
        return *SettingNotification::Instance;
    }
    UIDriver Window() { return UIDriver::ForPopup(UINotificationUtil::SettingNotificationPath); }
    // Reads the message of the shared warning popup, so a warning has to be on screen when this is
    // called.
    std::string Warning() { return UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath).ReadText("Background/Scroll/Message"); }

    std::string scene = "Lobby";
    bool android = false, playServices = true, signInOk = true;
    int mode = 1;
    std::vector<std::string> steps, facebook;
};

TEST_F(OlderSettings, OnlyAGuestInTheLobbyWithoutAnAndroidChannelSeesTheBindingRow) {
    const struct {
        const char* scene;
        int loginType;
        bool android;
        bool shown;
    } cases[] = {{"Lobby", 0, false, true}, {"Demo_Level1", 0, false, false}, {"Lobby", 1, false, false}, {"Lobby", 0, true, false}};
    for (const auto& c : cases) {
        scene = c.scene;
        android = c.android;
        store->mutableData().loginType = c.loginType;
        // The window may still be open from the previous case, so it is redrawn explicitly to pick
        // up the new scene, login type and platform.
        Open().Redraw();
        UIDriver d = Window();
        EXPECT_EQ(d.State("Background/Binding").active, c.shown) << c.scene << " " << c.loginType << " " << c.android;
        EXPECT_EQ(d.State("Background/ChangeAccountBtn").active, scene == "Lobby");
        EXPECT_EQ(d.State("Background/LeaveRoomBtn").active, scene != "Lobby");
        EXPECT_FALSE(d.State("Background/CancelDebugBtn").active);
    }
    SettingNotification::Instance->BindingSuccess();
    EXPECT_FALSE(Window().State("Background/Binding").active);
}

TEST_F(OlderSettings, AGoogleBindingNeedsPlayServicesSignsOutFirstAndSendsTheIdToken) {
    SettingNotification& w = Open();
    playServices = false;
    Window().Click("Background/Binding/GooglePlayBtn");
    Settle();
    EXPECT_EQ(Warning(), "该系统不支持Google服务");
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "sign in"), 0);
    // Closes the first warning, so the text read at the end can only come from the failed sign-in.
    UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath).Click("Background/CloseBtn");
    Settle();

    playServices = true;
    steps.clear();
    w.OnBindingWithGooglePlay();
    EXPECT_EQ(steps, (std::vector<std::string>{"sign in", "bind id-token"}));
    signInOk = false;
    steps.clear();
    w.OnBindingWithGooglePlay();
    Settle();
    // A failed sign-in stops before the bind request, so no token is sent.
    EXPECT_EQ(steps, (std::vector<std::string>{"sign in"}));
    EXPECT_EQ(Warning(), "Google登录失败");
}

TEST_F(OlderSettings, EveryFacebookBindingNamesANewIdentityAndNoneIsLogged) {
    SettingNotification& w = Open();
    w.OnBindingWithFacebook();
    w.OnBindingWithFacebook();
    ASSERT_EQ(facebook.size(), 2u);
    EXPECT_NE(facebook[0], facebook[1]);
    // 36 characters is the usual text form of a GUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(facebook[0].size(), 36u);
    EXPECT_EQ(ErrorsWith(facebook[0]), 0u);
}

TEST_F(OlderSettings, LeavingFromTheWaitingRoomOnlyLeavesTheRoomAndAMatchIsLeftInItsOrder) {
    scene = "Room_Demo";
    Open();
    // Cleared after opening, so that only what leaving causes is compared, not what opening the
    // window recorded.
    steps.clear();
    Window().Click("Background/LeaveRoomBtn");
    Settle();
    EXPECT_EQ(steps, (std::vector<std::string>{"leaveWaitingRoom", "resume"}));
    const struct {
        int mode;
        std::vector<std::string> steps;
    } cases[] = {
        {3, {"sendForcedSettlement", "raiseForceQuit", "sendOutgoingCommands", "endSinglePlayer", "clearRecordFlag", "resume"}},
        {2, {"sendForcedSettlement", "raiseForceQuit", "sendOutgoingCommands", "saveRecord", "leaveMatchRoom", "singlePlayerEndGame",
             "clearRecordFlag", "resume"}},
        {1, {"sendForcedSettlement", "raiseForceQuit", "sendOutgoingCommands", "saveRecord", "leaveMatchRoom", "clearRecordFlag", "resume"}},
    };
    scene = "Demo_Level1";
    for (const auto& c : cases) {
        mode = c.mode;
        Open();
        steps.clear();
        Window().Click("Background/LeaveRoomBtn");
        Settle();
        EXPECT_EQ(steps, c.steps) << c.mode;
    }
}

// A binding names a third-party identity only as its provider vouches for it.
TEST_F(OlderSettings, TheGameServerBindsAGoogleAccountOnlyByAVerifiedTokenAndNeverAFacebookGuid) {
    gameserver::GameServerSettings settings;
    // Stands for the provider's check: it turns a token into the user id it proves, or returns
    // nothing when the token proves none.
    settings.verifySignInToken = [](const std::string& token) -> std::optional<std::string> {
        if (token == "id-token") return std::string("google-user");
        return std::nullopt;
    };
    gameserver::GameServer verified(settings);
    gameserver::Account a;
    a.uid = "me";
    a.nickname = "Ann";
    a.createdAt = 1;
    ASSERT_TRUE(verified.store().Create(a, {{0, 0}}));
    // Sends one binding request as real protocol bytes and returns the code of the first S2C_Assoc
    // among the replies. Replies of other types are skipped, and 0 means no such answer came,
    // which matches none of the expected codes.
    const auto bind = [&](int type, const std::string& cid) {
        net::C2S_Assoc m;
        m.assocType = type;
        m.uid = "me";
        m.email = "";
        m.password = "";
        m.cid = cid;
        for (const auto& reply : verified.HandleMessage("me", net::NetSystemManager::GetProtocolBytes(m), "")) {
            std::unique_ptr<net::BaseProtocol> p = tables->net.GetProtocol(reply);
            if (auto* r = dynamic_cast<net::S2C_Assoc*>(p.get())) return static_cast<int>(r->rtCode);
        }
        return 0;
    };
    EXPECT_EQ(bind(2, "google-user"), 3002) << "a bare user id is no proof";
    EXPECT_EQ(bind(3, "0b7e8d5c-1f8e-4b8e-9a3e-2f1c0d9e8a7b"), 3002);
    // Checked before the successful bind, so it shows that neither refusal wrote anything to the
    // account.
    EXPECT_TRUE(verified.store().Find("me")->cid.empty());
    EXPECT_EQ(bind(2, "id-token"), 2001);
    // What is stored is the user id the check returned, not the token the client sent.
    EXPECT_EQ(verified.store().Find("me")->cid, "google-user");
}

}  // namespace
}  // namespace ui::test
