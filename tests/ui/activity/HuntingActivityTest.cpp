/*
 * Plays the hunting-activity hub as a client talking to a server. One fixture joins the panels, a
 * client account store, a recording transport and an in-process game server, so a click becomes a
 * recorded request, Exchange lets the server answer it, and the reply changes the store, which the
 * views then draw. Tests log in first, then open a page and let the world settle after each step
 * before reading texts, button states or sent messages. Some replies are written by hand and
 * delivered past the server, to try array lengths and states the server itself would not produce.
 * Clocks, link openers, chest previews and loaders are process-wide hooks that hold references
 * into the running test, so they are put back before it ends.
 */
#include "ui/activity/HuntingActivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/audio/AudioClipManager.h"
#include "core/events/EventDispatcher.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "ui/common/FramedController.h"
#include "ui/common/LayoutFindings.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/UIRoot.h"
#include "platform/sdkbridge/AndroidBridge.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "session/LogManager.h"
#include "platform/engine/SystemShell.h"
#include "server/devserver/gameserver/SqlQuery.h"
#include "server/devserver/gameserver/Rewards.h"
#include "ui/shop/TransferViews.h"
#include "ui/shop/ExchangeSubPanel.h"
#include "ui/common/GoodsItem.h"
#include "startup/sdk/QVSDKInterface.h"
#include "ui/activity/FireBook.h"
#include "ui/activity/FollowRewardView.h"
#include "ui/activity/InviteView.h"
#include "ui/activity/NightPatrolBounty.h"
#include "ui/activity/RegisterActivity.h"
#include "ui/activity/SignPages.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "platform/ui/Popup.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/SocialWidgets.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace ui::test {
namespace {

// The channel's advert screen as the hub's requests reach it: it counts loads and shows, and a
// show ends as the test says. A watched advert is reported to the game server first, as the
// channel does, unless the test plays a client that only claims to have watched one.
class AdvertSide : public sdkbridge::IAndroidSide {
public:
    enum class Show { Watched, WatchedUnreported, PlayFails, Nothing };
    // Read at the moment of the show, so a test sets it before the touch or confirm that leads to
    // the advert.
    Show next = Show::Watched;
    int loads = 0, shows = 0;
    // Set by the fixture's SetUp. A Watched show calls it unconditionally, and an empty
    // std::function throws std::bad_function_call.
    std::function<void()> report;

    // Answers false for a class other than the SDK's activity and true for any method on it,
    // counted or not. The end of a show is dispatched inside this call, so a listener that retries
    // on failure re-enters it before the first call returns. That is why shows is raised before
    // the switch.
    bool CallStatic(const std::string& cls, const std::string& method, const std::vector<std::string>&) override {
        if (cls != sdk::QVSDKInterface::kActivityClass) return false;
        if (method == "loadVideoAd") ++loads;
        if (method != "ShowAd") return true;
        ++shows;
        switch (next) {
            case Show::Watched:
                report();
                core::EventDispatcher::Instance().Dispatcher("GameEventOnWatchSucces");
                break;
            case Show::WatchedUnreported: core::EventDispatcher::Instance().Dispatcher("GameEventOnWatchSucces"); break;
            case Show::PlayFails: core::EventDispatcher::Instance().Dispatcher("GameEventOnPlayADFial"); break;
            case Show::Nothing: break;
        }
        return true;
    }
    std::optional<std::string> StaticObject(const std::string&, const std::string&, bool) override { return std::nullopt; }
    std::optional<std::string> CallObject(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return std::nullopt;
    }
    sdkbridge::PermissionAnswer RequestPermission(const std::string&) override { return sdkbridge::PermissionAnswer::Granted; }
};

// The analytics requests that leave the process, as "event:value2".
class HubBeacons final : public session::IBeaconSender {
public:
    // Keeps two parameters of the address and joins them with a colon: an address holding
    // event=30019 and value2=1 is stored as "30019:1", the form the make-up sign-in test compares
    // with.
    void Get(const std::string& url) override { events.push_back(Field(url, "event") + ":" + Field(url, "value2")); }
    // Posted data is dropped, so events holds what was sent by Get and nothing else.
    void Post(const std::string&, const std::string&) override {}
    std::vector<std::string> events;

private:
    // Looks for the first "name=" in the address and returns the text up to the next '&'. A
    // parameter that is absent gives an empty string, so the caller still gets its colon.
    static std::string Field(const std::string& url, const std::string& name) {
        const std::size_t at = url.find(name + "=");
        if (at == std::string::npos) return {};
        const std::size_t from = at + name.size() + 1;
        // For the last parameter find returns npos. The count is then far larger than what is
        // left, and substr cuts it at the end of the string.
        return url.substr(from, url.find('&', from) - from);
    }
};

// The hub over the content builder's bundles, an account store of its own (user id "me") and
// an in-process game server on the shipped sign-in rows, on a clock the test moves.
class HubPanel : public CommonPopupWorld {
protected:
    // The order matters: the base builds the world and the tables, the rows are filled in before
    // Load, and the store is made on the tables' network before the transport is attached. The
    // server account comes after that, because it must exist before a test exchanges messages as
    // "me".
    void SetUp() override {
        CommonPopupWorld::SetUp();
        // The lambda reads the clock member at each call, so a test that adds to clock moves the
        // server's day at once. It captures this, so TearDown has to take it out again.
        gameserver::SetPlayerClock([this] { return clock; });
        RegisterSocialPanels();
        RegisterActivityPanels();
        localization::LocalizationManager::ResetForTesting();
        // One language, hence term index 0 throughout. The texts are chosen to differ from one
        // another, so that a toast or caption read back tells which term produced it.
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("已签到", 0, "signed");
        source.SetTerm("签到领取", 0, "sign");
        source.SetTerm("SignFail", 0, "sign failed");
        source.SetTerm("今日签到奖励已领取", 0, "already");
        source.SetTerm("Config/HuntingActivitySortConfig/Welfare", 0, "Welfare");
        source.SetTerm("Config/HuntingActivitySortConfig/DailySign", 0, "Daily");
        // Config terms are built from the table name and the value in the row's _I2Localize
        // column: TaskConfig row 900 holds "Act_900", which leads to this term and so to the title
        // "Activity900".
        source.SetTerm("Config/TaskConfig/Act_900", 0, "Activity900");
        source.SetTerm("Config/FireBookConfig/T1L3", 0, "hunt three");
        source.SetTerm("Finished", 0, "done");
        source.SetTerm("NoReward", 0, "nothing to claim");
        source.SetTerm("ReceivedReward", 0, "received");
        source.SetTerm("Config/DailyTaskConfig/Daily_20001_Name", 0, "win a hunt");
        source.SetTerm("钻石获得", 0, "diamonds {0}");
        source.SetTerm("活跃值获得", 0, "activeness ");
        source.SetTerm("该宝箱已经领取过", 0, "box taken");
        source.SetTerm("Config/BaseI2LocalizeConfig/Activevalue", 0, "Activeness");
        source.SetTerm("Config/BaseI2LocalizeConfig/schedule", 0, "schedule");
        source.SetTerm("Locked", 0, "locked");
        source.SetTerm("InviteUnlock", 0, "invites from rank 4");
        source.SetTerm("InviteBindError", 0, "bind a code first");
        source.SetTerm("InviteUpdateTips", 0, "wait");
        source.SetTerm("UpdateSuccess", 0, "refreshed");
        source.SetTerm("复制成功", 0, "copied");
        source.SetTerm("Config/BaseI2LocalizeConfig/InviteCopy", 0, "join me: {0}");
        source.SetTerm("TransferInfo_03", 0, "not yet");
        source.SetTerm("TransferInfo_04", 0, "box taken already");
        source.SetTerm("TransferInfo_09", 0, "no skin points");
        // The source is moved in, so terms have to be set above this line.
        localization::LocalizationManager::AddSource(std::move(source));
        // Tab 0 the anniversary, tab 1 the activities (then daily sign-in, 28 days, first
        // recharge), tab 2 the invite, the fire book, the outside event and the daily tasks, tab 3 the transfer pages.
        tables->Table("HuntingActivitySortConfig",
                      {{"1", {{"ViewIndex", "10;11"}, {"Name_I2Localize", "Celebration;Lottery"}, {"Title_I2Localize", "Anniv"}}},
                       {"2", {{"ViewIndex", "1;2;5"}, {"Name_I2Localize", "DailySign;Days28;Recharge"}, {"Title_I2Localize", "Welfare"}}},
                       {"3", {{"ViewIndex", "3;4;15;6"}, {"Name_I2Localize", "Invite;FireBook;SignUp;Tasks"}, {"Title_I2Localize", "Friends"}}},
                       {"4", {{"ViewIndex", "7;8;9"}, {"Name_I2Localize", "Box;Skin;Card"}, {"Title_I2Localize", "Transfer"}}}});
        // Row 900 has CheckType 1 and gets an activity button, while row 901 with CheckType 0 gets
        // none. Row 1 holds two parallel lists for the daily boxes: box 0 opens at 20 activeness
        // and previews chest 1001, box 3 opens at 100.
        tables->Table("TaskConfig", {{"900", {{"CheckType", "1"}, {"ActivityName_I2Localize", "Act_900"}, {"MoneyType", "0;4"}}},
                                     {"901", {{"CheckType", "0"}}},
                                     {"1", {{"CheckType", "0"}, {"ActiveValue", "20;40;60;100"}, {"BoxID", "1001;50000001;200009;1001"}}}});
        // A second step of lookup: the row's value names the term. InviteCopyAndroidContent gives
        // "InviteCopy", whose term is "join me: {0}", and the player's code fills the placeholder.
        tables->Table("BaseI2LocalizeConfig", {{"Activevalue", {{"value1_I2Localize", "Activevalue"}}},
                                               {"schedule", {{"value1_I2Localize", "schedule"}}},
                                               {"InviteCopyAndroidContent", {{"value1_I2Localize", "InviteCopy"}}}});
        // The invitation tasks as the game server ships them: two slots per page, two tiers each.
        Rows invites;
        for (int id = 1; id <= 8; ++id) {
            // Integer division spreads eight ids over two pages, two slots and two tiers. For id
            // 6: kind 5 / 4 = 1, index 1 + (5 / 2) % 2 = 1, level 1 + 5 % 2 = 2. Ids 1 and 2 are
            // thus the two tiers of the invite page's first slot, and 3 and 4 those of its second.
            const int kind = (id - 1) / 4, index = 1 + ((id - 1) / 2) % 2, level = 1 + (id - 1) % 2;
            invites.push_back({std::to_string(id), {{"Level", std::to_string(level)}, {"Index", std::to_string(index)},
                                                    {"InviteType", std::to_string(kind)}, {"BoxID", "1001"},
                                                    {"Name_I2Localize", "Invite_" + std::to_string(id)}}});
        }
        tables->Table("InviteConfig", invites);
        tables->Table("SkinConfig", {{"Hero2", {{"Name_I2Localize", "Hero2"}}}, {"Hero12", {{"Name_I2Localize", "Hero12"}}},
                                     {"BloodMage2", {{"Name_I2Localize", "BloodMage2"}}}, {"BloodMage12", {{"Name_I2Localize", "BloodMage12"}}}},
                      true);
        // The daily tasks as the game server's own copy of the table has them.
        tables->Table("DailyTaskConfig", {{"20001", {{"Num", "5"}, {"RewardType", "0"}, {"RewardNum", "10"}, {"RewardActivevalue", "10"},
                                                     {"Name_I2Localize", "Daily_20001_Name"}, {"CheckType", "1"}}},
                                          {"20002", {{"Num", "5"}, {"RewardType", "0"}, {"RewardNum", "10"}, {"RewardActivevalue", "10"},
                                                     {"Name_I2Localize", "Daily_20002_Name"}, {"CheckType", "2"}}},
                                          {"9999", {{"Num", "3"}, {"CheckType", "8"}}},
                                          {"10000", {{"Num", "3"}}},
                                          {"19999", {{"Num", "3"}}},
                                          {"29999", {{"Num", "3"}}},
                                          {"30000", {{"Num", "3"}}}});
        tables->Table("DailySignConfig", {{"1", {{"RewardItemStr", "5"}}}, {"2", {{"RewardItemStr", "5"}}}});
        // Three days only, so the page has three cells. Tests with shorter and longer state lists
        // measure against this 3.
        tables->Table("TwentyEightDaysSignConfig", {{"1", {{"Type", "0"}, {"Num", "10"}}},
                                                    {"2", {{"Type", "0"}, {"Num", "10"}}},
                                                    {"3", {{"Type", "0"}, {"Num", "30"}}}});
        // FollowViewInfo holds parallel lists split at semicolons: accounts, chest ids and kinds.
        // Chests has two entries for three accounts, so the third row draws no reward. Of the
        // three accounts just acc_a has a row with a link, so the second row's button opens
        // nothing.
        tables->Table("BaseSettingConfig", {{"AnniversaryLotteryNum", {{"Value3", "1200"}}},
                                            {"FollowViewInfo", {{"Value2", "acc_a;acc_b;acc_c"}, {"Value3", "5;6"}, {"Value4", "1;2;1"}}},
                                            {"acc_a", {{"Value2", "https://follow.test/a"}}},
                                            {"ExchangePanelA", {{"Value1", "3001"}, {"Value3", "3001;3002"}, {"Value4", "5;10"}}},
                                            {"ExchangePanelB", {{"Value3", "3001;3002"}, {"Value4", "5;10"}, {"Value5", "3002;3003"}}}},
                      true);
        Rows chests = {{"6", {{"Rarity", "2"}, {"ForUIType", "0;4"}, {"ForUINum", "10;20"}}}};
        // One chest for each of the seven fire-book boxes, with the box index added to 720000: box
        // 1 previews 720001. The rarities run 1, 1, 1, 2, 2, 2, 3.
        for (int i = 0; i < 7; ++i) chests.push_back({std::to_string(720000 + i), {{"Rarity", std::to_string(1 + i / 3)}}});
        // The two lists pair up by position: 50 of type 4 and 20 of type 0. The invite test
        // expects a claimed tier with this chest to add 20 to money type 0.
        chests.push_back({"1001", {{"Rarity", "1"}, {"ForUIType", "4;0"}, {"ForUINum", "50;20"}}});
        chests.push_back({"50000001", {{"Rarity", "2"}}});
        chests.push_back({"200009", {{"Rarity", "3"}}});
        tables->Table("NewTreasureConfig", chests, true);
        // Rows are found by Level and Index, not by id or position. Levels {3, 1, 2} for slots 0
        // to 2 pick ids 2, 3 and 4, and id 5 stands after id 4 although its level is lower.
        tables->Table("FireBookConfig", {{"1", {{"Level", "1"}, {"Index", "1"}, {"totalNum", "10"}, {"Name_I2Localize", "T1L1"}}},
                                         {"2", {{"Level", "3"}, {"Index", "1"}, {"totalNum", "10"}, {"Name_I2Localize", "T1L3"}}},
                                         {"3", {{"Level", "1"}, {"Index", "2"}, {"totalNum", "5"}, {"Name_I2Localize", "T2L1"}}},
                                         {"4", {{"Level", "2"}, {"Index", "3"}, {"totalNum", "20"}, {"Name_I2Localize", "T3L2"}}},
                                         {"5", {{"Level", "1"}, {"Index", "3"}, {"totalNum", "20"}, {"Name_I2Localize", "T3L1"}}}});
        tables->Load();
        player::UserDataServices services = ConnectedPlayerServices();
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        // The panels read the account through this global pointer, which here is moved from the
        // tables' own store to the one the test owns.
        UIUtils::SetAccount(store.get());
        // From here on what the client sends is recorded by the transport. The server sees none of
        // it until Exchange is called.
        tables->net.Init(transport);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        // A failure here leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
        // The channel's word goes straight to the server object, not through the recorded
        // messages, so a test can tell an advert the server heard of from one the client merely
        // claims.
        side.report = [this] { game.RecordWatchedAdvert("me"); };
        sdkbridge::AndroidBridge::Instance().Reset();
        // The bridge gets the address of a member, so TearDown resets it while the fixture still
        // exists. The Reset above drops whatever an earlier test installed.
        sdkbridge::AndroidBridge::Instance().Install(&side);
        // Whether the music is paused is process-wide state, and the advert tests check it, so
        // they must start from a fresh manager.
        core::AudioClipManager::ResetForTesting();
        session::LogManager::Instance().ResetForTesting();
        session::LogManager::Instance().Init("http://log.test", "0", &beacons);
    }
    // Undoes SetUp in an order that leaves no dangling pointer: the log manager lets go of the
    // beacons first, the panels are destroyed while their account store still exists, and the base
    // world goes last.
    void TearDown() override {
        session::LogManager::Instance().ResetForTesting();
        // Popups are cached by path and outlive being hidden. Without destroying them the next
        // test would find a hub that remembers its last page instead of a fresh one.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        // A frame runs after the destroy calls and before the store is released, so that work the
        // panels do on their way out still finds an account.
        world.Frame();
        sdkbridge::AndroidBridge::Instance().Reset();
        core::AudioClipManager::ResetForTesting();
        gameserver::SetPlayerClock(nullptr);
        // The global account pointer has to leave the store before the next line deletes it.
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }

    // Makes the login reply by hand but takes the sign-in states from the server's own records, so
    // client and server agree on the day. The reply then travels the normal receive path. Code
    // 2001 is the success code; the fire-book test uses 2002 for a reply that must be ignored.
    void LogIn(std::vector<int> taskIds = {}) {
        net::S2C_Login login;
        login.rtCode = 2001;
        login.uid = std::string("me");
        login.nickname = std::string("Ann");
        gameserver::FillSignIns(game, "me", login);
        gameserver::FillAbsentRecords(login);
        Deliver(login);
        // Written after the delivery, so that handling the login cannot replace the list.
        store->mutableData().TaskIds = std::move(taskIds);
    }
    // Lets the server answer the requests recorded since the last call. The replies reach the
    // client during it, but a Settle is usually needed before the views show them.
    void Exchange() {
        AnswerRequests(transport, game, answered);
    }
    // Feeds a message to the client as if the server had sent it. The server object is not
    // involved, so its own records do not change, and a later claim based on such a message can be
    // refused.
    void Deliver(net::BaseProtocol& m) {
        transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(m));
    }
    // Decodes the recorded frames anew and keeps those of type M, in sending order. Answered
    // requests stay in the record, so the result grows through the test; a test that repeats an
    // action compares with a count taken before it.
    template <class M>
    std::vector<M> Sent() {
        std::vector<M> out;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            if (auto* typed = dynamic_cast<M*>(m.get())) out.push_back(*typed);
        }
        return out;
    }
    // The first Settle lets the hub appear and send its opening requests, Exchange answers them,
    // and the second Settle draws the replies. Page -1 stands for the page shown last, or the
    // first activity on a fresh hub.
    void Open(int page, int second = 0) {
        ShowHuntingActivityNotification(page, second);
        Settle();
        Exchange();
        Settle();
    }
    // The hub object stays the same when it is hidden and opened again, so a reference taken once
    // can be used across a reopening.
    HuntingActivityNotification& Hub() { return Panel<HuntingActivityNotification>(UINotificationUtil::HuntingActivityNotification); }
    UIDriver Driver() { return UIDriver::ForPopup(UINotificationUtil::HuntingActivityNotification); }
    // The view indexes of the shown second-level buttons of a tab.
    std::vector<int> ShownViews(int tab) {
        std::vector<int> out;
        for (const auto& s : Hub().btnItemList().at(static_cast<std::size_t>(tab))->seconds) {
            if (s->go->ActiveSelf()) out.push_back(s->viewIndex);
        }
        return out;
    }
    // The state of each drawn day by cell index. The tests here read 1 as signed and 2 as missed
    // and open to a make-up.
    std::vector<int> States() {
        std::vector<int> out;
        const TwentyEightDaysSign& page = *Hub().twentyEightDaysSign();
        for (std::size_t i = 0; i < page.showItems().size(); ++i) out.push_back(page.StateOf(static_cast<int>(i)));
        return out;
    }
    // The dialog's button sits at one of two paths, and the longer one is tried first. A failed
    // assertion returns from this helper alone; the calling test goes on.
    void ConfirmDialog() {
        UIDriver confirm = UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath);
        ASSERT_TRUE(confirm.Root().ActiveInHierarchy());
        confirm.Click(confirm.Find("Background/ConfirmBtn") ? "Background/ConfirmBtn" : "ConfirmBtn");
        Settle();
    }
    // Calls the page's handler with a zero-based cell index instead of sending a pointer click.
    void TouchDay(int i) {
        Hub().twentyEightDaysSign()->OnGetBtnClick(i);
        Settle();
    }
    // The layout check's findings on the shown hub below that page, at every screen.
    std::string LayoutFindingsOn(const std::string& page) {
        return LayoutFindingsAtEveryScreen(UINotificationUtil::Cached(UINotificationUtil::HuntingActivityNotification)->GetGameObject(), page);
    }

    // Ten minutes into day 20000 counted from the epoch, in seconds. Adding 2 * 86400 lands at the
    // same time on day 20002, and clock / 86400 gives the day number the transfer test needs.
    int64_t clock = 20000 * 86400 + 600;
    static gameserver::GameServerSettings HubServerSettings() {
        gameserver::GameServerSettings settings;
        settings.dailyTaskIds = {20001, 20002};
        // The transfer event: the first box gives 50 diamonds, two skins on offer.
        settings.transferBoxes = {std::vector<gameserver::MailItem>{{0, "", 50}}, std::vector<gameserver::MailItem>{},
                                  std::vector<gameserver::MailItem>{}};
        // The order decides the cells: BloodMage2 is drawn in ExchangeItem1 and BloodMage12 in
        // ExchangeItem2.
        settings.transferSkins = {"BloodMage2", "BloodMage12"};
        return settings;
    }
    gameserver::GameServer game{HubServerSettings()};
    net::testing::RecordingRoomTransport transport;
    // How many recorded requests the server has dealt with. It is a position in
    // transport.operations, so a test that clears that list has to set this back to 0.
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store;
    AdvertSide side;
    HubBeacons beacons;
};

TEST_F(HubPanel, PagesAreReachedThroughTheTabsAndTheHubReopensThePageShownLast) {
    LogIn({900, 901});
    Open(-1);
    HuntingActivityNotification& hub = Hub();
    EXPECT_EQ(hub.activityID(), std::vector<int>({900})) << "only activity tasks get a button";
    EXPECT_EQ(hub.curpageindex(), 0) << "a fresh hub opens the first activity";
    EXPECT_EQ(hub.curSecondBtnIndex(), 0);
    UIDriver d = Driver();
    EXPECT_EQ(d.ReadText("Background/Title"), "Activity900");
    EXPECT_FALSE(hub.btnItemList()[0]->go->ActiveSelf()) << "the anniversary is closed";
    // The activity's own button is put before the configured ones: page 0 for task 900, then 1, 2
    // and 5 from the second sort row. Tabs count from 0, so that row is tab 1.
    EXPECT_EQ(ShownViews(1), std::vector<int>({0, 1, 2, 5}));

    struct Case {
        const char* name;
        int view;
        int tab, position;
    };
    // Position is the place within the tab, not the page number. The daily sign-in is first in its
    // sort row, yet has position 1 because activity 900 takes position 0.
    const std::vector<Case> cases = {
        {"the daily sign-in follows the activity", 1, 1, 1},
        {"the invite page in its own tab", 3, 2, 0},
        {"a page no row lists: the activity tab, moved past the activities", 13, 1, 1},
    };
    for (const Case& c : cases) {
        hub.OnClickBtn(c.view);
        Settle();
        EXPECT_EQ(hub.curpageindex(), c.view) << c.name;
        EXPECT_EQ(hub.curSecondBtnIndex(), c.position) << c.name;
        // Walks through every page of the hub, so a page left visible under the new one is caught
        // as well.
        for (int v = 0; v < HuntingActivityNotification::kPages; ++v) {
            EXPECT_EQ(hub.Page(v)->ActiveSelf(), v == c.view) << c.name << ": page " << v;
        }
        EXPECT_FALSE(ShownViews(c.tab).empty()) << c.name;
    }

    // A tab click shows its first page; a second-level click its own.
    UIDriver(*hub.btnItemList()[2]->go).Click("FirstBtn");
    Settle();
    EXPECT_EQ(hub.curpageindex(), 3);
    EXPECT_EQ(ShownViews(2), std::vector<int>({3, 4, 15, 6}));
    EXPECT_TRUE(ShownViews(1).empty()) << "only the selected tab shows its buttons";
    UIDriver(*hub.btnItemList()[1]->go).Click("FirstBtn");
    Settle();
    EXPECT_EQ(hub.curpageindex(), 0) << "the activity tab opens on its first activity";
    // The second button of the activity tab, which is the daily sign-in because the first is
    // activity 900.
    UIDriver(*hub.btnItemList()[1]->seconds[1]->go).Click("Btn");
    Settle();
    EXPECT_EQ(hub.curpageindex(), 1);
    EXPECT_EQ(hub.curSecondBtnIndex(), 1);
    EXPECT_TRUE(hub.Page(1)->ActiveSelf());
    UINotificationUtil::HideNotification(UINotificationUtil::HuntingActivityNotification);
    Settle();
    Open(-1);
    // The hub was hidden on page 1 and not destroyed, so it still knows that page.
    EXPECT_EQ(hub.curpageindex(), 1) << "a negative page reopens the page shown last";
    EXPECT_EQ(d.ReadText("Background/Title"), "Daily");
}

TEST_F(HubPanel, AFinishedUnclaimedDailyTaskMarksItsPageButtonAndTab) {
    LogIn();
    Open(1);
    auto task = std::make_shared<net::S2C_DailyTaskData>();
    task->taskId = 20001;
    task->isFinish = true;
    // The store and the test share this one record. Changing task->isReceive below therefore
    // changes what the hub reads, without another reply.
    store->mutableData().dailyTaskDataArray = {task};
    struct Case {
        const char* name;
        bool received;
        bool red;
    };
    for (const Case& c : std::vector<Case>{{"finished, not claimed", false, true}, {"claimed", true, false}}) {
        task->isReceive = c.received;
        // Called while page 1 is shown, so the marks are worked out from the store and not from
        // the task page's own rows. Page 6 belongs to tab 2, hence the check of that tab's image.
        Hub().ShowTaskRedImg();
        SecondItem* button = Hub().SecondOf(6);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isShowRed, c.red) << c.name;
        EXPECT_EQ(button->redImage->ActiveSelf(), c.red) << c.name;
        EXPECT_EQ(Hub().btnItemList()[2]->redImage->ActiveSelf(), c.red) << c.name;
    }
}

TEST_F(HubPanel, TheOutsideEventPageOpensTheConfiguredAddress) {
    LogIn();
    std::vector<std::string> opened;
    // The opener is static and captures a local vector by reference, so it is cleared at the end
    // of the test. With it in place no browser is started.
    HuntingActivityNotification::openUrl = [&opened](const std::string& url) { opened.push_back(url); };
    // The settings object is shared by the process, so its address is kept and written back below.
    // The checks in between are EXPECTs, which do not leave the test early.
    const std::string saved = OutsideEventSettings::Current().address;
    Open(15);
    UIDriver d = Driver();
    OutsideEventSettings::Current().address.clear();
    // Objects under Pages are numbered from 1 while page indexes start at 0: View16 is page 15,
    // just as View2 is page 1.
    d.Click("Background/Pages/View16/SignUpBtn");
    EXPECT_TRUE(opened.empty()) << "no address set: nothing opens";
    OutsideEventSettings::Current().address = "https://event.test/signup";
    d.Click("Background/Pages/View16/SignUpBtn");
    EXPECT_EQ(opened, std::vector<std::string>({"https://event.test/signup"}));
    OutsideEventSettings::Current().address = saved;
    HuntingActivityNotification::openUrl = nullptr;
}

TEST_F(HubPanel, TheFollowPageListsTheConfiguredAccountsAndOpensTheirLinks) {
    LogIn();
    std::vector<std::string> opened;
    HuntingActivityNotification::openUrl = [&opened](const std::string& url) { opened.push_back(url); };
    Open(16);
    const auto& rows = Hub().followRewardView()->showItemList();
    ASSERT_EQ(rows.size(), 3U);
    struct Case {
        const char* name;
        std::string caption;
        bool second, first;  // reward slots shown
    };
    // The two flags are declared second slot first, so {false, true} means that only Reward1
    // shows. The captions follow the configured kinds 1;2;1, where the middle account gets the
    // wording of kind 2.
    const std::vector<Case> cases = {
        {"a one-reward chest", "前往领取", false, true},
        {"a two-reward chest", "前往关注", true, true},
        {"no chest entry: no rewards", "前往领取", false, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        UIDriver row(rows[i]->go());
        EXPECT_EQ(row.ReadText("GoBtn/Text"), cases[i].caption) << cases[i].name;
        EXPECT_EQ(row.State("Group/Reward1").active, cases[i].first) << cases[i].name;
        EXPECT_EQ(row.State("Group/Reward2").active, cases[i].second) << cases[i].name;
    }
    EXPECT_EQ(UIDriver(rows[1]->go()).ReadText("Group/Reward2/Num"), "X20");
    EXPECT_EQ(UIDriver(rows[2]->go()).ReadText("Name"), "@") << "a later row names no account";
    UIDriver(rows[0]->go()).Click("GoBtn");
    UIDriver(rows[1]->go()).Click("GoBtn");  // its link setting is missing
    EXPECT_EQ(opened, std::vector<std::string>({"https://follow.test/a"}));
    HuntingActivityNotification::openUrl = nullptr;
}

TEST_F(HubPanel, TheTransferPagesFollowTheAccountsTransferKind) {
    LogIn();
    struct Case {
        const char* name;
        std::optional<int> transferPlayer;
        std::vector<int> shown;
    };
    const std::vector<Case> cases = {
        {"no transfer data", std::nullopt, {}},
        {"no transfer player", 0, {}},
        {"a player of type 1 sees the skin exchange only", 1, {8}},
        {"type 2 sees all three", 2, {7, 8, 9}},
    };
    Open(1);
    for (const Case& c : cases) {
        if (c.transferPlayer) {
            auto data = std::make_shared<net::S2C_TransferRewardView>();
            data->transferPlayer = *c.transferPlayer;
            // Replaces the whole record, as a new reply from the server would.
            store->mutableData().transferData = data;
        } else {
            store->mutableData().transferData.reset();
        }
        // Works out the tab's buttons again from the store, so the hub need not be reopened for
        // each case.
        Hub().SetFirstBtnHighLight(3);
        EXPECT_EQ(ShownViews(3), c.shown) << c.name;
    }
    const std::size_t transferViews = Sent<net::C2S_TransferRewardView>().size();
    EXPECT_EQ(transferViews, 0U) << "the hub opened before any transfer data";
    // The last case left a player of type 2 in the store, so this opening, unlike the first, asks
    // the server for the transfer data.
    Open(1);
    EXPECT_EQ(Sent<net::C2S_TransferRewardView>().size(), 1U) << "a transfer player's opening asks for its data";
}

TEST_F(HubPanel, TheDailySignInIsClaimedOncePerDay) {
    LogIn();
    Open(1);
    UIDriver d = Driver();
    EXPECT_EQ(d.ReadText("Background/Pages/View2/SignBtn"), "sign");
    SecondItem* button = Hub().SecondOf(1);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->viewIndex, 1);
    EXPECT_TRUE(button->redImage->ActiveSelf()) << "today unsigned: the button is marked";
    d.Click("Background/Pages/View2/SignBtn");
    Exchange();
    Settle();
    // The claim is checked in three places: the store, the caption and the red marks. They change
    // after the server's reply, hence Exchange and then Settle.
    EXPECT_TRUE(store->data().isFinishDailySign);
    EXPECT_EQ(store->data().finishDailySign, 1);
    EXPECT_EQ(d.ReadText("Background/Pages/View2/SignBtn"), "signed");
    EXPECT_EQ(Hub().dailySign()->clickSound(), "UI/buttonUnavailable");
    EXPECT_FALSE(button->redImage->ActiveSelf()) << "the mark goes with the claim";
    EXPECT_TRUE(Hub().btnItemList()[3]->redImage->ActiveSelf()) << "the invite task is still open";
    EXPECT_FALSE(d.Get("Background/Pages/View2/SignBtn").GetComponent<engine::Image>()->Enabled());
    // Calls the handler past the disabled image, to show that the page itself refuses a signed day
    // and does not rely on the button being untouchable.
    Hub().dailySign()->OnSignBtnClick();  // the button without its image takes no touch
    Settle();
    EXPECT_EQ(Sent<net::C2S_DailySign>().size(), 1U) << "a signed day sends nothing";
    // The server refuses a second claim of the day whatever the client sends.
    net::C2S_DailySign again;
    again.uid = std::string("me");
    // Goes around the page and its own check, so what is tested here is the server's once-a-day
    // rule. The count stays at 1.
    tables->net.SendMessage(again, false);
    Exchange();
    Settle();
    EXPECT_EQ(store->data().finishDailySign, 1);
}

// The sign-in page at every screen: its sign button inside the window and none of its labels (the
// day count, each day's number, reward name and kind) over another.
TEST_F(HubPanel, TheSignInPageFitsEveryScreen) {
    LogIn();
    Open(1);
    EXPECT_EQ(LayoutFindingsOn("Pages/View2"), "");
}

TEST_F(HubPanel, AMakeUpSignInIsGrantedOnlyForAnAdvertTheServerHeardOf) {
    LogIn();
    Open(2);
    ASSERT_EQ(Hub().twentyEightDaysSign()->showItems().size(), 3U);
    TouchDay(2);  // unsigned today: any day signs today
    Exchange();
    Settle();
    ASSERT_EQ(Sent<net::C2S_TwentyEightDaysSign>().back().signType, 0);
    // Two days on, with one sign made so far. The hub is closed and opened again so that it reads
    // the new day from the server.
    clock += 2 * 86400;
    UINotificationUtil::HideNotification(UINotificationUtil::HuntingActivityNotification);
    Settle();
    Open(2);
    TouchDay(0);
    Exchange();
    Settle();
    const std::vector<int> missed = States();
    // After the free sign above, three days have begun and two are signed. Cell 2 holds the miss,
    // because the two signs fill cells 0 and 1.
    ASSERT_EQ(missed[2], 2) << "the third day was missed";
    ASSERT_TRUE(Hub().twentyEightDaysSign()->IsSigned());

    struct Case {
        const char* name;
        AdvertSide::Show show;
        bool granted;
    };
    const std::vector<Case> cases = {
        {"the client's word alone", AdvertSide::Show::WatchedUnreported, false},
        {"an advert the channel reported", AdvertSide::Show::Watched, true},
    };
    // The refused case runs first, so the day is still missed when the granted case needs it. A
    // record of a watched advert left by an earlier case would make the refusal fail.
    for (const Case& c : cases) {
        side.next = c.show;
        const std::size_t before = Sent<net::C2S_TwentyEightDaysSign>().size();
        TouchDay(2);
        ConfirmDialog();
        EXPECT_FALSE(core::AudioClipManager::isBGMPaused()) << c.name << ": the music plays again";
        Exchange();
        Settle();
        const auto sent = Sent<net::C2S_TwentyEightDaysSign>();
        ASSERT_EQ(sent.size(), before + 1) << c.name;
        // The wire and the hub number the kinds differently: a free sign is 0 in the message and 1
        // in the hub, a make-up is 1 and 2. The log uses the hub's numbers.
        EXPECT_EQ(sent.back().signType, 1) << c.name;
        EXPECT_EQ(Hub().signType(), 2) << c.name;
        // Both cases send the same request. What differs is whether the server was told of the
        // advert, so a refused claim leaves state 2 and a granted one sets 1.
        EXPECT_EQ(States()[2], c.granted ? 1 : 2) << c.name;
    }
    EXPECT_EQ(Hub().twentyEightDaysSign()->totalSignDay(), 3);
    // Two free signs and the granted make-up, each logged with the hub's sign type.
    std::vector<std::string> signs;
    for (const std::string& e : beacons.events) {
        // Other events are logged on the way, so just the sign-in event is kept. The refused
        // make-up adds no entry, which leaves three for four requests sent.
        if (e.starts_with("30019:")) signs.push_back(e);
    }
    EXPECT_EQ(signs, (std::vector<std::string>{"30019:1", "30019:1", "30019:2"}));
}

TEST_F(HubPanel, AdvertFailuresAreRetriedABoundedNumberOfTimesAndTheMusicComesBack) {
    LogIn();
    Open(2);
    EXPECT_EQ(side.loads, 1) << "the hub preloads an advert";
    // Reports failure more often than the hub may retry. The count has to stop at the preload plus
    // kMaxAdvertRetries, however many failures follow.
    for (int i = 0; i < 10; ++i) core::EventDispatcher::Instance().Dispatcher("GameEventOnLoadADFail");
    EXPECT_EQ(side.loads, 1 + HuntingActivityNotification::kMaxAdvertRetries);

    side.next = AdvertSide::Show::PlayFails;
    // Each failed show is reported inside the call that started it, so the whole chain of retries
    // has ended when this returns and no Settle is needed before counting.
    Hub().ShowMakeUpAdvert();
    EXPECT_EQ(side.shows, 1 + HuntingActivityNotification::kMaxAdvertRetries);
    EXPECT_FALSE(core::AudioClipManager::isBGMPaused()) << "given up: the music plays again";
    EXPECT_TRUE(Sent<net::C2S_TwentyEightDaysSign>().empty());

    // With no event at the end of the show the music stays paused, until the closing event sent
    // below brings it back.
    side.next = AdvertSide::Show::Nothing;
    Hub().ShowMakeUpAdvert();
    EXPECT_TRUE(core::AudioClipManager::isBGMPaused());
    core::EventDispatcher::Instance().Dispatcher("GameEventOnBuyFail");  // the advert closed
    EXPECT_FALSE(core::AudioClipManager::isBGMPaused());
}

TEST_F(HubPanel, StateArraysShorterOrLongerThanTheDaysDrawWithoutFault) {
    LogIn();
    Open(2);
    TwentyEightDaysSign& page = *Hub().twentyEightDaysSign();
    struct Case {
        const char* name;
        std::vector<int> states;
        int signDay;
    };
    const std::vector<Case> cases = {
        {"none", {}, 0},
        {"shorter", {1}, 1},
        {"longer", {1, 1, 2, 2, 0, 0}, 2},
        {"a sign day past the page", {1, 1, 1}, 7},
    };
    for (const Case& c : cases) {
        EXPECT_NO_THROW(page.UpdateView(c.states, 4, c.signDay, true)) << c.name;
        const std::size_t before = Sent<net::C2S_TwentyEightDaysSign>().size();
        // Starts at the first day that has no state. With {1} it touches days 1 and 2; with three
        // or more states it touches none, and the case then checks the drawing alone.
        for (int i = static_cast<int>(c.states.size()); i < 3; ++i) page.OnGetBtnClick(i);
        Settle();
        EXPECT_EQ(Sent<net::C2S_TwentyEightDaysSign>().size(), before) << c.name << ": a day without a state is inert";
    }
}

// The fire book as the server's replies draw it.
net::S2C_FireBookRefreshView BookReply(std::vector<int32_t> levels, std::vector<int32_t> states, std::vector<int32_t> boxes,
                                       std::vector<int32_t> progress, int exp) {
    // The level, state and progress arrays are parallel, with one entry per task slot, while the
    // box array has one entry per box. Nothing here makes their lengths agree, which the tests use
    // on purpose.
    net::S2C_FireBookRefreshView m;
    m.rtCode = 2001;
    m.taskLevelArray = std::move(levels);
    m.taskStateArray = std::move(states);
    m.boxStateArray = std::move(boxes);
    m.taskProcessArray = std::move(progress);
    m.curExp = exp;
    return m;
}

TEST_F(HubPanel, TheFireBookDrawsTheServersTiersProgressAndBoxes) {
    LogIn();
    Open(4);
    FireBook& book = *Hub().fireBook();
    ASSERT_EQ(book.boxItemList().size(), 7U);
    EXPECT_TRUE(book.showItemList().empty()) << "no rows before the server's reply";

    // Slot 0 stands at 9 of 10 and shows its go button, slot 1 at 5 of 5 is ready to claim, and
    // slot 2 is already claimed and shows neither button. Box state 2 is taken, 1 ready and 0 not
    // yet reached.
    net::S2C_FireBookRefreshView reply = BookReply({3, 1, 2}, {0, 1, 2}, {2, 1, 0, 0, 0, 0, 0}, {9, 5, 20}, 120);
    Deliver(reply);
    Settle();
    std::vector<std::string> points;
    for (const auto& box : book.boxItemList()) points.push_back(box->pointTxt().text);
    EXPECT_EQ(points, (std::vector<std::string>{"50", "100", "150", "200", "250", "300", "350"}));
    std::vector<int> ids;
    for (const auto& row : book.fireBookRowList()) ids.push_back(row->ID);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 4})) << "slot i shows the row of its level with Index i + 1";
    // A reference to the page's own list, not a copy. The loop at the end reads the rebuilt rows
    // through it.
    const auto& rows = book.showItemList();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0]->nameTxt().text, "hunt three");
    // The count is red below the total and green once it is reached: 9 of 10 against 5 of 5 in the
    // next row.
    EXPECT_EQ(rows[0]->processTxt().text, "<color=#FF0006>9</color>/10");
    EXPECT_EQ(rows[1]->processTxt().text, "<color=#4EE682>5</color>/5");
    EXPECT_TRUE(rows[0]->goBtn().GetGameObject().ActiveSelf());
    EXPECT_FALSE(rows[0]->getBtn().GetGameObject().ActiveSelf());
    EXPECT_TRUE(rows[1]->getBtn().GetGameObject().ActiveSelf());
    EXPECT_FALSE(rows[2]->getBtn().GetGameObject().ActiveSelf() || rows[2]->goBtn().GetGameObject().ActiveSelf());
    EXPECT_FALSE(book.boxItemList()[0]->redImg().ActiveSelf());
    EXPECT_TRUE(book.boxItemList()[1]->redImg().ActiveSelf()) << "a ready box carries the red dot";
    // The slider's top is the last box's points, 7 * 50 = 350, so 120 lies between the boxes at
    // 100 and 150.
    EXPECT_EQ(book.progressSlider().Value(), 120.0f);
    EXPECT_EQ(book.progressSlider().maxValue, 350.0f);
    ASSERT_TRUE(store->data().fireBookInfo);
    EXPECT_EQ(store->data().fireBookInfo->curExp, 120);

    net::S2C_FireBookRefreshView failed = BookReply({1}, {1}, {1}, {1}, 7);
    // The failed reply carries other levels, boxes and experience, so a page that took in part of
    // it would show 7 points or a single row.
    failed.rtCode = 2002;
    Deliver(failed);
    Settle();
    EXPECT_EQ(book.curValue(), 120) << "a failed reply changes nothing";
    EXPECT_EQ(book.fireBookRowList().size(), 3U);
    EXPECT_EQ(store->data().fireBookInfo->curExp, 120);

    // The server's arrays may run short of or past the rows and boxes: never read past either,
    // and a row or box without its entry is inert.
    struct Case {
        const char* name;
        std::vector<int32_t> states, boxes, progress;
    };
    const std::vector<Case> cases = {
        {"all short", {1}, {1}, {}},
        {"all long", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {10, 5, 20, 4, 4}},
        {"none", {}, {}, {}},
    };
    for (const Case& c : cases) {
        // The levels keep their three entries in each case, so three rows are expected whatever
        // the lengths of the other arrays.
        reply = BookReply({3, 1, 2}, c.states, c.boxes, c.progress, 50);
        EXPECT_NO_THROW(Deliver(reply)) << c.name;
        Settle();
        ASSERT_EQ(rows.size(), 3U) << c.name;
        // Rows from the end of the state list onwards must offer no button. With five states the
        // loop has nothing to check, and the case tests that the extra entries are ignored.
        for (std::size_t i = c.states.size(); i < 3; ++i) {
            EXPECT_FALSE(rows[i]->getBtn().GetGameObject().ActiveSelf()) << c.name << ": row " << i;
            EXPECT_FALSE(rows[i]->goBtn().GetGameObject().ActiveSelf()) << c.name << ": row " << i;
        }
        EXPECT_EQ(book.boxItemList().size(), 7U) << c.name;
    }
}

TEST_F(HubPanel, FireBookClicksAskTheServerOnlyForWhatIsReady) {
    LogIn();
    Open(4);
    FireBook& book = *Hub().fireBook();
    std::vector<int> previews;
    FireBook::openChestPreview = [&previews](int id) { previews.push_back(id); };
    // Two tasks under way and one claimed, so nothing can be collected. Box 1 has state 0 and
    // leads to a preview, box 2 has state 2 and leads to a toast.
    net::S2C_FireBookRefreshView reply = BookReply({1, 1, 1}, {0, 0, 2}, {0, 0, 2, 0, 0, 0, 0}, {1, 2, 20}, 60);
    Deliver(reply);
    Settle();

    book.OnAllGetBtnClick();
    Settle();
    EXPECT_TRUE(Sent<net::C2S_FireBookGetReward>().empty()) << "no ready task: nothing sent";
    EXPECT_EQ(LastToastText(), "nothing to claim");

    // The accessors hand out const items, while the click handlers change them, so the test casts
    // the const away to press the button's handler directly.
    const_cast<FireBook::BoxItem&>(*book.boxItemList()[1]).OnBoxBtnClick();
    EXPECT_EQ(previews, std::vector<int>({720001})) << "a box below its points previews its chest";
    const_cast<FireBook::BoxItem&>(*book.boxItemList()[2]).OnBoxBtnClick();
    Settle();
    EXPECT_EQ(LastToastText(), "received");
    EXPECT_TRUE(Sent<net::C2S_FireBookGetBox>().empty());

    // A task the page shows ready but the server has no progress for: the claim is refused
    // and the page keeps what it showed.
    reply = BookReply({1, 1, 1}, {1, 0, 2}, {1, 0, 2, 0, 0, 0, 0}, {10, 2, 20}, 60);
    Deliver(reply);
    Settle();
    const_cast<FireBook::ShowItem&>(*book.showItemList()[0]).OnGetBtnClick();
    const_cast<FireBook::BoxItem&>(*book.boxItemList()[0]).OnBoxBtnClick();
    Settle();
    const auto sent = Sent<net::C2S_FireBookGetReward>();
    // The click sends a single request naming the slot by its zero-based index. The server holds
    // no progress for this player and refuses it when Exchange runs.
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].getType, 0);
    EXPECT_EQ(sent[0].index, 0);
    EXPECT_EQ(Sent<net::C2S_FireBookGetBox>().size(), 1U);
    Exchange();
    Settle();
    EXPECT_EQ(book.taskStateList(), std::vector<int>({1, 0, 2})) << "the refused claim changed nothing";
    EXPECT_EQ(book.boxStateList()[0], 1);
    EXPECT_EQ(store->data().fireBookInfo->curExp, 60);
    FireBook::openChestPreview = nullptr;
}

}  // namespace
}  // namespace ui::test

namespace ui::test {
namespace {

// A task's progress as the account store holds it. The goal is not part of it: the 5 in "2/5"
// comes from the Num column of DailyTaskConfig.
std::shared_ptr<net::S2C_DailyTaskData> TaskRecord(int id, int num, bool finished, bool received) {
    auto t = std::make_shared<net::S2C_DailyTaskData>();
    t->taskId = id;
    t->num = num;
    t->isFinish = finished;
    t->isReceive = received;
    return t;
}

// A successful reply that opens the daily task page. A box state of 1 may be opened and 2 is
// taken, but a box also needs the activeness to reach its threshold.
net::S2C_OpenTaskView TaskView(int activeness, std::vector<int32_t> boxes) {
    net::S2C_OpenTaskView m;
    m.rtCode = 2001;
    m.activeValue = activeness;
    m.activeBoxState = std::move(boxes);
    return m;
}

class BountyPage : public HubPanel {
protected:
    NightPatrolBounty& Page() { return *Hub().nightPatrolBounty(); }
    // The list is written before the hub opens, because the page builds its rows from the store as
    // it is shown.
    void ShowTasks(std::vector<std::shared_ptr<net::S2C_DailyTaskData>> tasks) {
        store->mutableData().dailyTaskDataArray = std::move(tasks);
        Open(6);
    }
};

TEST_F(BountyPage, RowsDrawTheirTaskAndOnlyAFinishedUnclaimedTaskCanBeClaimed) {
    LogIn();
    // One task of each kind: under way, finished but unclaimed, and claimed. The expected flags
    // below follow the same order.
    ShowTasks({TaskRecord(20001, 2, false, false), TaskRecord(20002, 5, true, false), TaskRecord(10000, 3, true, true)});
    ASSERT_TRUE(Hub().Page(6)->ActiveSelf());
    const auto& rows = Page().taskItemsArray();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0]->taskcontent().text, "win a hunt");
    EXPECT_EQ(rows[0]->taskactive().text, "x10");
    EXPECT_EQ(rows[0]->taskreward().text, "x10");
    EXPECT_EQ(rows[0]->taskschedule().text, "schedule:<color=#3FFF01>2</color>/5");
    // Once a task is finished the colour spans count and goal together; before that it covers the
    // count alone.
    EXPECT_EQ(rows[1]->taskschedule().text, "schedule:<color=#3FFF01>5/5</color>");
    struct RowState {
        bool go, receive, received;
    };
    const RowState expected[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->gotobtn().GetGameObject().ActiveSelf(), expected[i].go) << "row " << i;
        EXPECT_EQ(rows[i]->receivebtn().GetGameObject().ActiveSelf(), expected[i].receive) << "row " << i;
        EXPECT_EQ(rows[i]->taskreceived().ActiveSelf(), expected[i].received) << "row " << i;
    }

    std::vector<int> wentTo;
    NightPatrolBounty::goTo = [&wentTo](int checkType) { wentTo.push_back(checkType); };
    const_cast<NightPatrolBounty::TaskItem&>(*rows[0]).OnClickGoTo();
    EXPECT_TRUE(wentTo.empty()) << "CheckType 1 goes nowhere";
    NightPatrolBounty::goTo = nullptr;

    // The rebuild made new rows: the page was shown, so the list follows the claim.
    struct Case {
        int id;
        const char* sprite;
    };
    // Ids on the edges of the ranges: 10000 to 19999 draw B, 20001 and 29999 draw A, 30000 draws
    // S. 9999 lies below them and leaves the sprite path without a letter.
    const Case letters[] = {{9999, "HuntingInfoNotification/missionLevel_"}, {10000, "HuntingInfoNotification/missionLevel_B"},
                            {19999, "HuntingInfoNotification/missionLevel_B"}, {20001, "HuntingInfoNotification/missionLevel_A"},
                            {29999, "HuntingInfoNotification/missionLevel_A"}, {30000, "HuntingInfoNotification/missionLevel_S"}};
    for (const Case& c : letters) EXPECT_EQ(TaskDifficultySprite(c.id), c.sprite) << c.id;
}

// More tasks than the page's list shows: the rows past the fifth are clipped by the list and
// reached by scrolling it, at every screen inside the window.
TEST_F(BountyPage, TheTaskListScrollsRowsPastTheFifthIntoThePage) {
    LogIn();
    std::vector<std::shared_ptr<net::S2C_DailyTaskData>> tasks;
    // Seven ids with rows in DailyTaskConfig, two more than the list can show at once.
    for (int id : {20001, 20002, 9999, 10000, 19999, 29999, 30000}) tasks.push_back(TaskRecord(id, 1, false, false));
    ShowTasks(std::move(tasks));
    const auto& rows = Page().taskItemsArray();
    ASSERT_EQ(rows.size(), 7U);
    EXPECT_EQ(LayoutFindingsOn("Pages/View7"), "");

    UIDriver d = Driver();
    auto* list = d.Get("Background/Pages/View7/TaskScroll").GetComponent<engine::ScrollRect>();
    ASSERT_NE(list, nullptr);
    // Seven rows of 64 are 448 high and the list shows 320, which is exactly five rows. The 128
    // left over is how far the content can scroll.
    EXPECT_EQ(list->ScrollRange().y, 7 * 64 - 320) << "the content is as tall as the rows";
    // What a press at the centre of a row's go button reaches.
    const auto pressed = [](const engine::Button& go) -> const engine::GameObject* {
        // The layout has to be brought up to date before a position is read, or the rectangle
        // could still be the one from before the scroll.
        engine::Canvas::ForceUpdateCanvases();
        const engine::Rect r = go.GetGameObject().GetComponent<engine::RectTransform>()->CanvasRect();
        // Turns the centre of the button from canvas into screen coordinates and asks for the
        // graphic found there. Clipped content is not hit, so a null or another object means the
        // button cannot be pressed.
        const engine::Graphic* hit = engine::EventSystem::Raycast(engine::Canvas::Of(go.GetGameObject())->CanvasToScreen(r.Center()));
        return hit ? &hit->GetGameObject() : nullptr;
    };
    const auto reaches = [&](std::size_t row) {
        const engine::GameObject* hit = pressed(rows[row]->gotobtn());
        const engine::GameObject& go = rows[row]->gotobtn().GetGameObject();
        // The graphic hit may be the button's own or that of a direct child such as its label;
        // either counts as the button.
        return hit != nullptr && (hit == &go || hit->Parent() == &go);
    };
    EXPECT_TRUE(reaches(4));
    EXPECT_FALSE(reaches(6)) << "below the list: clipped";
    // Vertical position 0 is the bottom of the content. Scrolled by 128, two rows, the list shows
    // rows 2 to 6.
    list->SetNormalizedPosition({0, 0});
    EXPECT_TRUE(reaches(6)) << "scrolled to the end";
    EXPECT_FALSE(reaches(0)) << "above the list: clipped";
}

TEST_F(BountyPage, PendingReportsOfATaskLeaveTheNewestValuesOnTheRow) {
    LogIn();
    struct Case {
        const char* name;
        std::vector<int> counts;  // in arrival order
    };
    const std::vector<Case> cases = {{"one", {1}}, {"two", {1, 2}}, {"three", {1, 4, 3}}};
    for (const Case& c : cases) {
        // dailyTaskArray holds reports waiting to be merged, unlike dailyTaskDataArray, which
        // holds the tasks the page draws. It is emptied because the cases share one store.
        store->dailyTaskArray().clear();
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            const bool last = i + 1 == c.counts.size();
            // Only the last report can carry the finished flag. In {1, 4, 3} the newest value, 3,
            // is lower than the one before, so a merge that kept the largest count would show 4
            // and fail.
            store->dailyTaskArray().push_back(TaskRecord(20001, c.counts[i], last && c.counts[i] >= 3, false));
        }
        store->dailyTaskArray().push_back(TaskRecord(20002, 9, true, false));  // another task's report stays
        // Opening the page merges the reports: those for 20001 end up on its row and leave the
        // queue, and the one for 20002, which is not on the page, stays.
        ShowTasks({TaskRecord(20001, 0, false, false)});
        ASSERT_EQ(Page().taskItemsArray().size(), 1U) << c.name;
        const auto& row = *Page().taskItemsArray()[0];
        EXPECT_EQ(row.taskdata().num, c.counts.back()) << c.name;
        EXPECT_EQ(row.taskdata().isFinish, c.counts.back() >= 3) << c.name;
        ASSERT_EQ(store->dailyTaskArray().size(), 1U) << c.name << ": only the other task's report is pending";
        EXPECT_EQ(store->dailyTaskArray()[0]->taskId, 20002) << c.name;
    }
}

TEST_F(BountyPage, ADailyTaskIsClaimedOnceOnTheServerAndABoxOpensAtItsThreshold) {
    LogIn();
    // Gives the server the same progress the client is shown below. The server checks claims
    // against its own records, so without this it would refuse them.
    game.store().AddTaskProgress("me", 0, 20001, 5, "", gameserver::PlayerDay());
    game.store().AddTaskProgress("me", 0, 20002, 5, "", gameserver::PlayerDay());
    ShowTasks({TaskRecord(20001, 5, true, false), TaskRecord(20002, 5, true, false)});
    ASSERT_EQ(Page().taskBoxArray().size(), 4U);
    EXPECT_EQ(Page().activetext().text, "0");

    const_cast<NightPatrolBounty::TaskItem&>(*Page().taskItemsArray()[0]).OnClickReceive();
    Exchange();
    Settle();
    EXPECT_EQ(store->data().activeValue, 10);
    EXPECT_EQ(Hub().activevalue(), 10);
    EXPECT_TRUE(store->data().dailyTaskDataArray[0]->isReceive);
    EXPECT_TRUE(Page().taskItemsArray()[0]->taskreceived().ActiveSelf()) << "the list was rebuilt on the refresh event";
    EXPECT_EQ(LastToastText(), "activeness 10");
    // 10 activeness on a slider that ends at the last threshold, 100.
    EXPECT_EQ(Page().activeslider().Value(), 0.1f);

    // The same task again: the server refuses, a warning shows and the row stays received.
    const_cast<NightPatrolBounty::TaskItem&>(*Page().taskItemsArray()[0]).OnClickReceive();
    Exchange();
    Settle();
    EXPECT_TRUE(UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath).State("").visible);
    EXPECT_EQ(store->data().activeValue, 10);
    // The ledger is the server's own account, so it shows one payment of 10 even though the claim
    // was sent twice.
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).Balance("me", 0), 10) << "one reward only";

    // Box 0 opens at 20 activeness: locked at 10 (the click previews its chest), open at 20.
    std::vector<int> previews;
    NightPatrolBounty::openChestPreview = [&previews](int id) { previews.push_back(id); };
    // States of 1 alone do not open a box: with 10 activeness box 0, at 20, stays locked. Deliver
    // takes a non-const reference, and the dereferenced unique_ptr gives it an lvalue that lives
    // until the end of the statement.
    Deliver(*std::make_unique<net::S2C_OpenTaskView>(TaskView(10, {1, 1, 1, 1})));
    Settle();
    EXPECT_FALSE(Page().taskBoxArray()[0]->redimage().ActiveSelf());
    // The arguments are the box index and its threshold. Below the threshold the click shows the
    // chest and sends nothing.
    const_cast<NightPatrolBounty::TaskBox&>(*Page().taskBoxArray()[0]).OnClickBox(0, 20);
    EXPECT_EQ(previews, std::vector<int>({1001}));
    EXPECT_TRUE(Sent<net::C2S_OpenActiveBox>().empty());
    const_cast<NightPatrolBounty::TaskItem&>(*Page().taskItemsArray()[1]).OnClickReceive();
    Exchange();
    Settle();
    EXPECT_EQ(Hub().activevalue(), 20);
    Deliver(*std::make_unique<net::S2C_OpenTaskView>(TaskView(20, {1, 1, 1, 1})));
    Settle();
    EXPECT_TRUE(Page().taskBoxArray()[0]->redimage().ActiveSelf()) << "activeness equal to the threshold opens the box";
    EXPECT_EQ(social::SpritePathOf(Page().taskBoxArray()[0]->boxImage().GetGameObject()), "ChestTreasure/chestRewardLIcon_0_1");
    // Both sides are recorded before the click, so the client's gain can be compared with the
    // server's. A reward counted twice on the client would show as a difference.
    const auto before = game.store().Find("me");
    const int diamonds = store->diamond(), crystals = store->crystal();
    const_cast<NightPatrolBounty::TaskBox&>(*Page().taskBoxArray()[0]).OnClickBox(0, 20);
    Exchange();
    Settle();
    ASSERT_EQ(Sent<net::C2S_OpenActiveBox>().size(), 1U);
    EXPECT_EQ(Sent<net::C2S_OpenActiveBox>()[0].taskType, 1);
    // The box's contents reach the balances once, as the server credited them.
    const auto after = game.store().Find("me");
    ASSERT_TRUE(before && after);
    EXPECT_GT(after->diamond + after->crystal, before->diamond + before->crystal) << "the box holds currency";
    EXPECT_EQ(store->diamond() - diamonds, after->diamond - before->diamond);
    EXPECT_EQ(store->crystal() - crystals, after->crystal - before->crystal);
    // The taken state has to reach the hub, the store and the box itself, as the next click is
    // judged by it.
    EXPECT_EQ(Hub().activeboxstate().at(0), 2);
    EXPECT_EQ(store->data().activeBoxState.at(0), 2);
    EXPECT_EQ(Page().taskBoxArray()[0]->state(), 2);
    const_cast<NightPatrolBounty::TaskBox&>(*Page().taskBoxArray()[0]).OnClickBox(0, 20);
    Settle();
    EXPECT_EQ(LastToastText(), "box taken");
    EXPECT_EQ(Sent<net::C2S_OpenActiveBox>().size(), 1U);
    NightPatrolBounty::openChestPreview = nullptr;
}

TEST_F(BountyPage, BoxStateArraysShorterOrLongerThanTheBoxesDrawWithoutFault) {
    LogIn();
    ShowTasks({TaskRecord(20001, 0, false, false)});
    struct Case {
        const char* name;
        std::vector<int32_t> states;
    };
    const std::vector<Case> cases = {{"none", {}}, {"short", {1}}, {"long", {1, 1, 1, 1, 1, 1, 1}}, {"zeros", {0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        // 100 activeness meets the highest threshold, so here the state entry alone decides
        // whether a box is open.
        EXPECT_NO_THROW(Deliver(*std::make_unique<net::S2C_OpenTaskView>(TaskView(100, c.states)))) << c.name;
        Settle();
        ASSERT_EQ(Page().taskBoxArray().size(), 4U) << c.name;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& box = *Page().taskBoxArray()[i];
            // The index check comes first, so a box past the end of a short list counts as closed
            // and the list is not read there.
            const bool openable = i < c.states.size() && c.states[i] == 1;
            EXPECT_EQ(box.redimage().ActiveSelf(), openable) << c.name << ": box " << i;
            const_cast<NightPatrolBounty::TaskBox&>(box).OnClickBox(static_cast<int>(i), 0);
        }
        // Counts the ones among the first four entries, as there are four boxes: a list of seven
        // ones gives 4, {1} gives 1. The min keeps the iterator inside a shorter list.
        const std::size_t asked = std::count_if(c.states.begin(), c.states.begin() + std::min<std::size_t>(c.states.size(), 4),
                                                [](int32_t v) { return v == 1; });
        EXPECT_EQ(Sent<net::C2S_OpenActiveBox>().size(), asked) << c.name << ": a box without a state sends nothing";
        // Each case counts from zero. The position of the last answered request has to go back
        // with the list, or it would point past its end.
        transport.operations.clear();
        answered = 0;
    }
}

// ---- the exchange pages ----------------------------------------------------------------------

TEST_F(HubPanel, TheActivityShopAndTheExchangePlanAreMadeInsideTheirPages) {
    LogIn({900});
    Open(-1);
    HuntingActivityNotification& hub = Hub();
    ASSERT_NE(hub.activityInfo(), nullptr);
    EXPECT_EQ(hub.activityInfo()->GetGameObject().Parent(), hub.Page(0));
    EXPECT_EQ(hub.activityInfo()->currentID(), 900) << "the activity's button shows its shop";
    const auto asked = Sent<net::C2S_OpenExchangeView>();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().taskId, 900);

    // The arguments are the tab, the page and the position within the tab. No sort row lists page
    // 14, so the test shows it directly.
    hub.SetViewShowByIndex(1, 14, 3);
    Settle();
    ASSERT_NE(ActiveExchangeSubPanel::Instance, nullptr);
    EXPECT_EQ(ActiveExchangeSubPanel::Instance->GetGameObject().Parent(), hub.Page(14));
    EXPECT_TRUE(ActiveExchangeSubPanel::Instance->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(ActiveExchangeSubPanel::Instance->rows().empty()) << "the rows of the first tab";
    hub.SetViewShowByIndex(1, 1, 1);
    // Leaving the page hides the exchange panel but keeps its instance, which is why it can still
    // be read here.
    EXPECT_FALSE(ActiveExchangeSubPanel::Instance->GetGameObject().ActiveInHierarchy());
}

// ---- the invite page -------------------------------------------------------------------------

class InvitePage : public HubPanel {
protected:
    InviteView& View() { return *Hub().inviteView(); }
    // Empty until the server's first invite reply is in the store, so a test opens the invite page
    // before it uses the code.
    std::string Own() { return store->data().inviteViewInfo ? store->data().inviteViewInfo->inviteCode.value_or("") : ""; }
    // Another account of the server binds the player's own code.
    void BindFriend(const std::string& uid) {
        gameserver::Account a;
        a.uid = uid;
        a.nickname = uid;
        a.createdAt = 1;
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
        net::C2S_InviteBindCode bind;
        bind.uid = uid;
        bind.bindCode = Own();
        gameserver::FillAbsentRecords(bind);
        // The friend's message goes straight to the server and is not recorded by the transport.
        // The player's client learns of the binding at its next refresh.
        ASSERT_EQ(game.HandleMessage(uid, net::NetSystemManager::GetProtocolBytes(bind), "").size(), 1U);
    }
    void Refresh() {
        Driver().Click("Background/Pages/View4/RefreshBtn");
        Settle();
        Exchange();
        Settle();
    }
    // Whether each row shows its get and go buttons, as "get", "go" or the lock text.
    std::vector<std::string> RowStates() {
        std::vector<std::string> out;
        for (const auto& row : View().showItemList()) {
            // Hidden rows are left out, so the result can be shorter than the row list, and its
            // positions then no longer match the slots.
            if (!row->Go().ActiveSelf()) continue;
            out.push_back(row->getShown() ? "get" : row->goShown() ? "go" : "-");
        }
        return out;
    }
};

TEST_F(InvitePage, TheInvitersTasksUnlockAtRankFourAndATaskIsClaimedOnceOnTheServer) {
    LogIn();
    // The rank is set before the page opens, because the page decides on opening whether the tasks
    // are locked.
    store->mutableData().hunterLevel = 3;
    Open(3);
    UIDriver d = Driver();
    ASSERT_FALSE(Own().empty()) << "the server drew the player's code";
    EXPECT_EQ(d.ReadText("Background/Pages/View4/InviteObj/CodeTxt"), Own());
    ASSERT_EQ(View().showItemList().size(), 2U) << "one row per slot of the server's tier list";
    EXPECT_EQ(RowStates(), (std::vector<std::string>{"-", "-"}));
    for (const auto& row : View().showItemList()) EXPECT_EQ(row->rewardCellsShown(), 2U) << "the chest's two rewards";
    EXPECT_EQ(d.ReadText("Background/Pages/View4/ScrollRect/Viewport/Content/ShowItem(Clone)/UnlockTxt"), "locked");
    // Below rank 4 the collect button explains the rule in a toast, and the page button is turned
    // down because no code is bound.
    View().OnAllGetBtnClick();
    EXPECT_EQ(LastToastText(), "invites from rank 4");
    View().OnPageBtnClick(1);
    EXPECT_EQ(LastToastText(), "bind a code first");
    EXPECT_EQ(View().pageIndex(), 0) << "no bound code keeps the invite page";

    View().OnCopyBtnClick();
    EXPECT_EQ(engine::SystemShell::Clipboard(), "join me: " + Own());

    // At rank 4 with one account bound to the code, the first slot's first tier (one account)
    // is ready and the second slot's (two) is not.
    store->mutableData().hunterLevel = 4;
    BindFriend("p2");
    Refresh();
    EXPECT_EQ(LastToastText(), "refreshed");
    EXPECT_EQ(RowStates(), (std::vector<std::string>{"get", "go"}));
    const int diamonds = store->GetMoneyNum(0);
    // The slots' rows share the name ShowItem(Clone). The path finds the first of them, the ready
    // one.
    d.Click("Background/Pages/View4/ScrollRect/Viewport/Content/ShowItem(Clone)/GetBtn");
    Settle();
    Exchange();
    Settle();
    EXPECT_EQ(store->GetMoneyNum(0), diamonds + 20) << "the tier's treasure, credited once";
    EXPECT_EQ(RowStates(), (std::vector<std::string>{"go", "go"})) << "the slot moves on to its next tier";
    // Invite row 2 is the second tier of the same slot, where row 1 was the first.
    EXPECT_EQ(View().inviteRowList().at(0)->ID, 2);

    // The same claim again is the server's to refuse.
    View().showItemList()[0]->OnGetBtnClick();
    Settle();
    Exchange();
    Settle();
    EXPECT_EQ(store->GetMoneyNum(0), diamonds + 20);
    // Both claims were sent, yet the balance grew once, so it is the server that turned down the
    // second.
    EXPECT_EQ(Sent<net::C2S_InviteGetReward>().size(), 2U);
}

// The invite page with its rows' buttons shown, at every screen: the code and its copy button,
// the page buttons, the rows and the box row inside the window and none over another.
TEST_F(InvitePage, TheInvitePageFitsEveryScreen) {
    LogIn();
    store->mutableData().hunterLevel = 4;
    Open(3);
    // Binding and refreshing after the opening gives one row a get button and the other a go
    // button, so both kinds are part of the layout check.
    BindFriend("p2");
    Refresh();
    ASSERT_EQ(RowStates(), (std::vector<std::string>{"get", "go"}));
    EXPECT_EQ(LayoutFindingsOn("Pages/View4"), "");
}

TEST_F(InvitePage, ANewcomerWithABoundCodeLandsOnTheBindingPage) {
    LogIn();
    // Bound by the server to another account's code.
    gameserver::Account a;
    a.uid = "host";
    a.createdAt = 1;
    ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    net::C2S_InviteRefreshView view;
    view.uid = "host";
    // The first view request makes the server draw a code for the host. The reply is not used; the
    // code is read from the database below.
    game.HandleMessage("host", net::NetSystemManager::GetProtocolBytes(view), "");
    std::string hostCode;
    {
        // The inner block ends the query object before the server handles the next message.
        gameserver::SqlQuery q(game.store().Handle(), "SELECT own_code FROM invitations WHERE uid = 'host';");
        ASSERT_TRUE(q.Row());
        hostCode = q.Text(0);
    }
    net::C2S_InviteBindCode bind;
    bind.uid = "me";
    bind.bindCode = hostCode;
    game.HandleMessage("me", net::NetSystemManager::GetProtocolBytes(bind), "");

    struct Case {
        const char* name;
        int rank;
        int page;
    };
    for (const Case& c : {Case{"rank 3 goes to the binding page", 3, 1}, Case{"rank 4 stays on the invite page", 4, 0}}) {
        store->mutableData().hunterLevel = c.rank;
        Open(3);
        // The case before left the page on the binding side. Rank 4 starts from the invite page,
        // and the refresh must not move it away.
        if (c.page == 0) View().OnPageBtnClick(0);
        Refresh();
        EXPECT_EQ(View().pageIndex(), c.page) << c.name;
        UINotificationUtil::HideNotification(UINotificationUtil::HuntingActivityNotification);
        Settle();
        Run(1.0f);
    }
    EXPECT_EQ(Driver().ReadText("Background/Pages/View4/BindObj/BindCodeTxt"), hostCode);
}

TEST_F(InvitePage, TiersPickTheirRowsAndStateListsOfAnyLengthDrawWithoutFault) {
    LogIn();
    store->mutableData().hunterLevel = 4;
    Open(3);
    View().UpdateView({2, 1}, {}, {0, 0}, {});
    std::vector<int> ids;
    for (const auto& row : View().inviteRowList()) ids.push_back(row->ID);
    EXPECT_EQ(ids, (std::vector<int>{2, 3})) << "slot 1 the row of Index 1 and Level 2, slot 2 of Index 2 and Level 1";

    struct Case {
        const char* name;
        std::vector<int> tiers, states;
        std::vector<std::string> rows;
    };
    // State 1 shows the get button, 0 the go button and no state neither. No invite row has level
    // 9, so that slot has no visible row and the result has a single entry.
    const std::vector<Case> cases = {
        {"no states", {1, 1}, {}, {"-", "-"}},
        {"short", {1, 1}, {1}, {"get", "-"}},
        {"long", {1, 1}, {0, 1, 1, 1}, {"go", "get"}},
        {"a tier without a row", {1, 9}, {1, 1}, {"get"}},
    };
    for (const Case& c : cases) {
        EXPECT_NO_THROW(View().UpdateView(c.tiers, {}, c.states, {})) << c.name;
        EXPECT_EQ(RowStates(), c.rows) << c.name;
    }
    const std::size_t before = Sent<net::C2S_InviteGetReward>().size();
    // The page still holds the last case, with one ready task, so collecting everything sends one
    // request.
    View().OnAllGetBtnClick();
    EXPECT_EQ(Sent<net::C2S_InviteGetReward>().size(), before + 1) << "a ready task of the page";
}

TEST_F(InvitePage, ARefreshPressedDuringTheCoolDownOnlyToasts) {
    int64_t now = 1'800'000'000;
    // The client's clock for the cool-down, separate from the server clock in the fixture. It
    // captures a local variable, so it is taken out at the end of the test.
    UIUtils::SetClock([&now] { return now; });
    LogIn();
    store->mutableData().hunterLevel = 4;
    Open(3);
    const std::size_t opened = Sent<net::C2S_InviteRefreshView>().size();
    Refresh();
    EXPECT_EQ(Sent<net::C2S_InviteRefreshView>().size(), opened + 1);
    EXPECT_TRUE(Hub().isTimeStart());
    now += 3;
    View().OnRefreshBtnClick();
    Settle();
    EXPECT_EQ(LastToastText(), "wait");
    EXPECT_EQ(Sent<net::C2S_InviteRefreshView>().size(), opened + 1) << "nothing sent during the cool-down";
    // Eight seconds after the first press and five after the second. The cool-down still runs,
    // which shows that the press during it started the count anew.
    now += 5;
    Run(0.2f);
    EXPECT_TRUE(Hub().isTimeStart()) << "five seconds after the second press";
    now += 1;
    // The hub compares the clock while frames run, so a short run is needed after each change of
    // now.
    Run(0.2f);
    EXPECT_FALSE(Hub().isTimeStart()) << "six seconds after the second press";
    // The press in the cool-down is still waiting for a refresh: the hub asks for one when shown.
    View().OnRefreshBtnClick();
    EXPECT_EQ(Sent<net::C2S_InviteRefreshView>().size(), opened + 1);
    Open(3);
    EXPECT_FALSE(View().isRefresh());
    now += 60;
    Run(0.2f);
    View().OnRefreshBtnClick();
    // Counted from opened: the first press, the reopening and the last press make three. The two
    // presses during a wait sent nothing.
    EXPECT_EQ(Sent<net::C2S_InviteRefreshView>().size(), opened + 3) << "the opening's and the press's";
    UIUtils::SetClock(nullptr);
}

// ---- the transfer pages ----------------------------------------------------------------------

class TransferPages : public HubPanel {
protected:
    void SetUp() override {
        HubPanel::SetUp();
        // The loader is static and the replacement captures this, so the old one is kept here and
        // restored in TearDown. The replacement notes the path and returns no controller, which
        // lets the cells draw without animation files.
        saved = UIGoodsItem::controllerLoader;
        UIGoodsItem::controllerLoader = [this](const std::string& path) -> std::shared_ptr<const engine::AnimatorController> {
            loaded.push_back(path);
            return nullptr;
        };
    }
    void TearDown() override {
        UIGoodsItem::controllerLoader = saved;
        HubPanel::TearDown();
    }
    // A transfer reply for a player of type 2 with two skins and one skin point. In both flag
    // lists 0 means still to be had and 1 taken. Lists a test does not pass are present but empty
    // or short.
    static net::S2C_TransferRewardView Reply(int day, std::vector<int32_t> boxes, std::vector<int32_t> skinCounts) {
        net::S2C_TransferRewardView m;
        m.rtCode = 2001;
        m.transferPlayer = 2;
        m.day = day;
        m.skinNum = 1;
        // 86400 + 3600 + 60 + 1 seconds: one day, one hour, one minute and one second, so each
        // part of the time text is 1.
        m.residueTime = 90061;
        m.rewardNums = std::move(boxes);
        m.rewardSkins = std::vector<std::optional<std::string>>{std::string("Hero2"), std::string("Hero12")};
        m.rewardSkinNums = std::move(skinCounts);
        auto box = std::make_shared<net::TransferRewardData>();
        box->nums = std::vector<int32_t>{3, 4};
        m.rewardArray = std::vector<std::shared_ptr<net::TransferRewardData>>{box};
        m.rewardOrangeCards = std::vector<std::optional<std::string>>{};
        m.rewardPurpleCards = std::vector<std::optional<std::string>>{};
        return m;
    }
    // The reward reveal of a granted box or exchange, closed.
    void CloseReveal() {
        // The reveal may not have been made yet, so the cache can return null. Closing it uncovers
        // the buttons the test presses next.
        engine::Popup* reveal = UINotificationUtil::Cached(UINotificationUtil::OpenTreasureNotification);
        if (reveal && reveal->IsVisible()) UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
        Settle();
        Run(1.0f);
    }
    std::string BoxSprite(int i) {
        return social::SpritePathOf(Driver().Get("Background/Pages/View8/BoxRow/BoxImg" + std::to_string(i)));
    }
    std::function<std::shared_ptr<const engine::AnimatorController>(const std::string&)> saved;
    std::vector<std::string> loaded;
};

// Each skin cell plays its skin's controller, whose frames its picture shows in turn.
TEST_F(TransferPages, SkinsTwoAndTwelveLoadTheirOwnControllers) {
    // Replaces the fixture's loader with one that gives each skin a looping two-picture
    // controller, and still notes the paths. TearDown restores the original all the same.
    UIGoodsItem::controllerLoader = [this](const std::string& path) {
        loaded.push_back(path);
        return test::FramedController(path, 1.2f, true, {"figure", "figureLower"});
    };
    LogIn();
    auto data = std::make_shared<net::S2C_TransferRewardView>();
    data->transferPlayer = 2;
    store->mutableData().transferData = data;
    Open(8);
    // The flags {0, 1} leave the first skin on offer and mark the second as taken. The third cell
    // has no skin in the list and stays hidden.
    net::S2C_TransferRewardView reply = Reply(7, {0, 0, 0}, {0, 1});
    Deliver(reply);
    Settle();
    // The taken skin's controller is loaded too, and the paths come in cell order.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Assets.Resources.Animation.UI.HeroSkin2.HeroSkin2_Controller.controller",
                                                "Assets.Resources.Animation.UI.HeroSkin12.HeroSkin12_Controller.controller"}));
    UIDriver d = Driver();
    EXPECT_TRUE(d.State("Background/Pages/View9/Cells/ExchangeItem1/ExchangeBtn").active);
    EXPECT_FALSE(d.State("Background/Pages/View9/Cells/ExchangeItem2/ExchangeBtn").active) << "taken";
    EXPECT_TRUE(d.State("Background/Pages/View9/Cells/ExchangeItem2/GetTxt").active);
    EXPECT_FALSE(d.State("Background/Pages/View9/Cells/ExchangeItem3").active) << "a cell without a skin";
    const auto& skin = *d.Get("Background/Pages/View9/Cells/ExchangeItem1/SkinImg").GetComponent<engine::Image>();
    const auto shown = [&skin] { return skin.sprite ? skin.sprite->GetTexture()->Name() : std::string("-"); };
    std::set<std::string> seen;
    for (int i = 0; i < 4; ++i) {  // a sample in each half of the loop, twice
        Run(0.6f, 0.01f);
        seen.insert(shown());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"figure", "figureLower"}));
    d.Click("Background/Pages/View9/Cells/ExchangeItem1/ExchangeBtn");
    ASSERT_EQ(Sent<net::C2S_TransferRewardExchange>().size(), 1U);
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>()[0].name.value_or(""), "Hero2");
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>()[0].type, 3);
}

TEST_F(TransferPages, BoxesOpenByDayAndListsOfAnyLengthDrawWithoutFault) {
    LogIn();
    auto data = std::make_shared<net::S2C_TransferRewardView>();
    data->transferPlayer = 2;
    store->mutableData().transferData = data;
    Open(7);
    // On day 7 with no box taken, box 1 can be opened and box 2 cannot, so the day limits the
    // boxes as well as the flags.
    net::S2C_TransferRewardView reply = Reply(7, {0, 0, 0}, {0, 0});
    Deliver(reply);
    Settle();
    UIDriver d = Driver();
    EXPECT_EQ(d.ReadText("Background/Pages/View8/RewardPanel/RewardShowGroup1/Item2/Num"), "x4");
    EXPECT_EQ(BoxSprite(1), "NewTransferNotification/transferUIChest_receiveAble_0") << "day 7 opens box 1";
    EXPECT_EQ(BoxSprite(2), "NewTransferNotification/transferUIChest_receiveUnAble");
    EXPECT_TRUE(d.State("Background/Pages/View8/DayIcons/DayIcon1").active);
    EXPECT_FALSE(d.State("Background/Pages/View8/DayIcons/DayIcon2").active);
    Run(0.1f);
    EXPECT_EQ(d.ReadText("Background/Pages/View8/TimeText"), shop::TransferTimeText(90061)) << "a day and an hour left";
    d.Click("Background/Pages/View8/BoxRow/BoxImg2");
    EXPECT_EQ(LastToastText(), "not yet");
    d.Click("Background/Pages/View8/BoxRow/BoxImg1");
    EXPECT_EQ(Sent<net::C2S_TransferRewardOpenBox>().size(), 1U);
    Run(2.05f);
    // A little over two seconds have run since the reply, so two whole seconds are gone from
    // 90061.
    EXPECT_EQ(Hub().transferViews()->state().remainTime, 90059) << "the count-down runs while shown";

    struct Case {
        const char* name;
        std::vector<int32_t> boxes, skins;
        std::vector<std::string> sprites;
        std::size_t opens;  // box requests the three clicks send
    };
    const std::string able = "NewTransferNotification/transferUIChest_receiveAble_0",
                      unable = "NewTransferNotification/transferUIChest_receiveUnAble",
                      taken = "NewTransferNotification/transferUIChest_received";
    // Day 30 is late enough for all three boxes, so the flags decide: 0 can be opened, 1 is taken,
    // and a box without a flag is closed. The number of requests equals the number of boxes drawn
    // as open.
    const std::vector<Case> cases = {
        {"no flags", {}, {}, {unable, unable, unable}, 0},
        {"one flag", {0}, {0}, {able, unable, unable}, 1},
        {"more flags than boxes", {1, 0, 0, 0, 0}, {0, 0, 0, 0}, {taken, able, able}, 2},
    };
    for (const Case& c : cases) {
        reply = Reply(30, c.boxes, c.skins);
        EXPECT_NO_THROW(Deliver(reply)) << c.name;
        Settle();
        EXPECT_EQ((std::vector<std::string>{BoxSprite(1), BoxSprite(2), BoxSprite(3)}), c.sprites) << c.name;
        const std::size_t before = Sent<net::C2S_TransferRewardOpenBox>().size();
        for (int i = 1; i <= 3; ++i) d.Click("Background/Pages/View8/BoxRow/BoxImg" + std::to_string(i));
        EXPECT_EQ(Sent<net::C2S_TransferRewardOpenBox>().size() - before, c.opens) << c.name;
        const bool secondSkinOffered = c.skins.size() > 1 && c.skins[1] == 0;
        EXPECT_EQ(Hub().transferViews()->skinExchangeView() != nullptr, true);
        // The skins are on another page, so it is shown for the check and the box page is brought
        // back for the next case's clicks.
        Hub().SetViewShowByIndex(3, 8, 1);
        EXPECT_EQ(d.State("Background/Pages/View9/Cells/ExchangeItem2/ExchangeBtn").active, secondSkinOffered) << c.name;
        Hub().SetViewShowByIndex(3, 7, 0);
    }
    UINotificationUtil::HideNotification(UINotificationUtil::HuntingActivityNotification);
    Settle();
    EXPECT_FALSE(Hub().transferCountdownRunning()) << "hiding stops the count-down";
}


TEST_F(TransferPages, TheServersBoxIsOpenedAndCreditedOnceAndItsSkinTakenOnce) {
    LogIn();
    // 20000 - 6 = 19994 is the first day of the event, which makes today its seventh, the day on
    // which box 1 opens.
    gameserver::GrantTransferEvent(game.store(), "me", clock / 86400 - 6, 1);  // the event's seventh day
    auto data = std::make_shared<net::S2C_TransferRewardView>();
    data->transferPlayer = 2;
    // This record only tells the hub that the player has a transfer. The opening then asks the
    // server, whose answer brings the day checked below.
    store->mutableData().transferData = data;
    Open(7);
    ASSERT_EQ(Hub().transferViews()->state().day, 7);
    EXPECT_EQ(BoxSprite(1), "NewTransferNotification/transferUIChest_receiveAble_0");
    const int diamonds = store->GetMoneyNum(0);
    UIDriver d = Driver();
    d.Click("Background/Pages/View8/BoxRow/BoxImg1");
    Settle();
    Exchange();
    Settle();
    // The 50 is the first entry of transferBoxes in the fixture's server settings.
    EXPECT_EQ(store->GetMoneyNum(0), diamonds + 50);
    EXPECT_EQ(BoxSprite(1), "NewTransferNotification/transferUIChest_received");
    // The granted box opens a reveal over the hub, which has to be closed before the box is
    // pressed again.
    CloseReveal();
    d.Click("Background/Pages/View8/BoxRow/BoxImg1");
    EXPECT_EQ(LastToastText(), "box taken already");
    // A second request all the same is the server's to refuse.
    net::C2S_TransferRewardOpenBox again;
    again.uid = std::string("me");
    again.boxindex = 0;
    // Sent past the page, which would answer with a toast, to test the server's own refusal. Box
    // indexes in messages start at 0, while the pictures are numbered from 1.
    store->net().SendMessage(again, false);
    Exchange();
    Settle();
    EXPECT_EQ(store->GetMoneyNum(0), diamonds + 50);
    // The client's balance is compared with the server's ledger, so a reward added on one side
    // alone would be noticed.
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).Balance("me", 0), store->GetMoneyNum(0));

    CloseReveal();
    Hub().SetViewShowByIndex(3, 8, 1);
    d.Click("Background/Pages/View9/Cells/ExchangeItem2/ExchangeBtn");
    Settle();
    Exchange();
    Settle();
    CloseReveal();
    EXPECT_EQ(gameserver::OwnedItems(game.store(), "me", 9, "BloodMage12"), 1);
    EXPECT_FALSE(d.State("Background/Pages/View9/Cells/ExchangeItem2/ExchangeBtn").active) << "taken";
    EXPECT_TRUE(d.State("Background/Pages/View9/Cells/ExchangeItem1/ExchangeBtn").active);
    EXPECT_EQ(Hub().transferViews()->state().skinNum, 0);
    // The first skin is still on offer, but the exchange above used up the one skin point, so the
    // click ends in a toast.
    d.Click("Background/Pages/View9/Cells/ExchangeItem1/ExchangeBtn");
    EXPECT_EQ(LastToastText(), "no skin points");
}


}  // namespace
}  // namespace ui::test
