/*
 * Tests the hunter rank ladder and the promotion view it opens, from the drawn flags to the
 * server's decision on a rise. The client draws from its store and config tables, while the
 * in-process server tests a rank's requirements on its own ledger, so a test that needs a met
 * requirement has to change both sides. After a direct write to the store, the NewHunter event
 * makes open panels redraw; a test that opens a panel afterwards needs no event. The last two
 * tests run the guide's tours over the promotion view and compare the drawn ladder with a stored
 * picture.
 */
#include "ui/daily/HunterRank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Canvas.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/daily/RegisterDaily.h"
#include "ui/guide/GuideNotification.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/framework/GuideTourLines.h"
#include "ui/framework/PanelPicture.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UIRedImageHelper.h"

namespace ui::test {
namespace {

// The ladder and the promotion view over the content builder's bundles, an account store of its
// own (user id "me") and an in-process game server on the shipped rank rows. The client tables
// hold rank 1 as it ships; rank 2 adds a check type outside the list (never met), rank 3 has no
// requirement and one more unlock text than a flag shows.
class HunterRankPanels : public CommonPopupWorld {
protected:
    // The tables are loaded before the store is built, and the services are completed before they
    // are handed to it. The store is made the UI's account before any panel opens.
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterSocialPanels();
        RegisterDailyPanels();
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("巡夜之路升级失败", 0, "升级失败");
        source.SetTerm("未解锁", 0, "未解锁了");
        // The term is the config path followed by the name a table row gives, so a row and its
        // term must be changed together. Names without a term here, such as rank 3's unlock names,
        // are used only where the test checks that a text is shown and not what it says.
        source.SetTerm("Config/NewHunterConfig/Hunter_1", 0, "见习猎人");
        source.SetTerm("Config/NewHunterConfig/Hunter_3", 0, "猎人三");
        source.SetTerm("Config/NewHunterConfig/DailySign", 0, "签到");
        source.SetTerm("Config/NewHunterConfig/EveryDayMission", 0, "Every Day Missions");
        source.SetTerm("Config/NewHunterConfig/Hunter_2", 0, "猎人二");
        source.SetTerm("Config/NewHunterItemConfig/Hunter1_Play", 0, "通关一次");
        source.SetTerm("Config/NewHunterItemConfig/Hunter2_Hero", 0, "Raise any one of your heroes to level 2 or above");
        source.SetTerm("Config/BaseI2LocalizeConfig/LevelUping", 0, "升级中");
        source.SetTerm("Config/BaseI2LocalizeConfig/AlreadyLevelUp", 0, "已晋升");
        source.SetTerm("Config/BaseI2LocalizeConfig/CanNotHunterLevelCanLevelUp", 0, "条件未满足");
        localization::LocalizationManager::AddSource(std::move(source));
        // Semicolons separate the parts of a value. IconBgSprite gives the badge and then the
        // number, NewHunterItemConfig gives one requirement per part, so rank 2 has two rows in
        // the promotion view and rank 3 has none.
        tables->Table("NewHunterConfig",
                      {{"1", {{"IconBgSprite", "Hunter/Badge_1;Hunter/Num_1"}, {"Name_I2Localize", "Hunter_1"},
                              {"NewTreasureConfig", "3001"}, {"NewHunterItemConfig", "Hunter1_Play"},
                              {"UnlockName_I2Localize", "DailySign;EveryDayMission"}}},
                       {"2", {{"IconBgSprite", "Hunter/Badge_2;Hunter/Num_2"}, {"Name_I2Localize", "Hunter_2"},
                              {"NewTreasureConfig", "3002"}, {"NewHunterItemConfig", "Hunter2_Hero;Hunter9_Odd"},
                              {"UnlockName_I2Localize", "Shop"}}},
                       {"3", {{"IconBgSprite", "Hunter/Badge_3;Hunter/Num_3"}, {"Name_I2Localize", "Hunter_3"},
                              {"NewTreasureConfig", "3003"}, {"NewHunterItemConfig", ""},
                              {"UnlockName_I2Localize", "a;b;c;d"}}}});
        // Hunter1_Play is met once game type 0 has reached level 1, which the tests set through
        // processDataDic[0]. Hunter9_Odd has check type 42, which keeps rank 2 unmet whatever else
        // the player has.
        tables->Table("NewHunterItemConfig",
                      {{"Hunter1_Play", {{"Name_I2Localize", "Hunter1_Play"}, {"CheckType", "0"}, {"TotalGameType", "0"},
                                         {"Level", "1"}}},
                       {"Hunter2_Hero", {{"Name_I2Localize", "Hunter2_Hero"}, {"CheckType", "1"}, {"RoleType", "-1"},
                                         {"StarLevel", "2"}}},
                       {"Hunter2_Daily", {{"Name_I2Localize", "Hunter2_Daily"}, {"CheckType", "3"},
                                          {"TotalEveryDayMissionFinishNum", "5"}}},
                       {"Hunter3_Talent", {{"Name_I2Localize", "Hunter3_Talent"}, {"CheckType", "2"}, {"RoleType2", "-1"},
                                           {"TalentLevel", "1"}}},
                       {"Hunter9_Odd", {{"Name_I2Localize", "Hunter9_Odd"}, {"CheckType", "42"}}}});
        tables->Table("BaseI2LocalizeConfig",
                      {{"LevelUping", {{"value1_I2Localize", "LevelUping"}}},
                       {"AlreadyLevelUp", {{"value1_I2Localize", "AlreadyLevelUp"}}},
                       {"CanNotHunterLevelCanLevelUp", {{"value1_I2Localize", "CanNotHunterLevelCanLevelUp"}}}},
                      true);
        tables->Load();
        player::UserDataServices services = ConnectedPlayerServices();
        // Toasts go into a list instead of a popup, so a test can compare their texts and their
        // number. The translation is passed on to the localization set up above, which is how a
        // refusal arrives as a translated text.
        services.showToast = [this](const std::string& text) { toasts.push_back(text); };
        services.translate = [](const std::string& term) { return core::Utils::GetTranslationSafely(term); };
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    }
    void TearDown() override {
        // Cached popups are destroyed and a frame is run while the store still exists, because the
        // panels read it. The fixture's account is restored before the store is freed.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }

    // Every request sent so far goes to the game server; its replies come back.
    void Exchange() {
        AnswerRequests(transport, game, answered);
    }
    // Counts the rank rise requests among all frames sent since the start of the test, whether
    // they came from a click or from the guide's call.
    std::size_t RisesAsked() {
        std::size_t n = 0;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            n += dynamic_cast<net::C2S_LevelUpHunter*>(m.get()) != nullptr;
        }
        return n;
    }
    void SetLevel(int level) {
        // Writing the level raises nothing, so the event is sent to redraw the panels that are
        // open. The ladder test reads the flags straight after this without running a frame, so
        // the redraw has to happen inside the dispatch.
        store->mutableData().hunterLevel = level;
        core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::NewHunter);
    }
    bool Visible(std::string_view path) {
        engine::Popup* p = UINotificationUtil::Cached(path);
        return p != nullptr && p->GetGameObject().ActiveInHierarchy();
    }
    HuntingNotification& Ladder() { return Panel<HuntingNotification>(UINotificationUtil::HuntingNotification); }
    PromotionNotification& Promotion() { return Panel<PromotionNotification>(UINotificationUtil::PromotionNotification); }
    // Looks at the child's own active flag and not at its parents; a missing child counts as not
    // shown.
    static bool Shows(const engine::GameObject& root, const char* child) {
        engine::GameObject* go = root.Find(child);
        return go != nullptr && go->ActiveSelf();
    }
    static std::string Sprite(const engine::GameObject& root, const char* child) {
        engine::GameObject* go = root.Find(child);
        // A missing child gives a path no test expects, so the comparison fails with a readable
        // value.
        return go ? social::SpritePathOf(*go) : std::string("<none>");
    }

    gameserver::GameServer game{gameserver::GameServerSettings{}};
    net::testing::RecordingRoomTransport transport;
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store;
    // Filled by the store's showToast service in the order the toasts come.
    std::vector<std::string> toasts;
};

TEST_F(HunterRankPanels, AnUnmetRankIsRefusedByTheServerAndAMetOneGrantedOnce) {
    UINotificationUtil::ShowHuntingNotification();
    Settle();
    ASSERT_EQ(Ladder().AllFlagItem().size(), 3u);
    // This reference is used to the end of the test, across several redraws, so the ladder must
    // update its flags in place and not replace them.
    FlagItem& first = *Ladder().AllFlagItem()[0];
    EXPECT_FALSE(first.redHelper()->redImageObj->ActiveSelf()) << "the rank's requirement is not met yet";
    // The index counts from 0, so 0 opens rank 1, the next rank for a player at level 0.
    Ladder().OnClickTask(0);
    Settle();
    ASSERT_TRUE(Visible(UINotificationUtil::PromotionNotification));
    UIDriver promotion = UIDriver::ForPopup(UINotificationUtil::PromotionNotification);
    EXPECT_FALSE(promotion.State("Background/UpgradeBtn").active);
    EXPECT_EQ(promotion.ReadText("Background/IsFinish"), "条件未满足");
    EXPECT_EQ(promotion.ReadText("Background/Level"), "见习猎人");
    ASSERT_EQ(Promotion().AllPromotionItems().size(), 1u);
    // Kept across the redraw further down as well: the same row object must change from unmet to
    // met while the view is open.
    const PromotionItem& row = *Promotion().AllPromotionItems()[0];
    EXPECT_EQ(Sprite(row.root(), "Icon"), "PlayerLevel/OrangeDiamondBig");
    EXPECT_TRUE(Shows(row.root(), "GotoBtn"));
    EXPECT_EQ(UIDriver(row.root()).ReadText("GotoBtn/Text"), "前往") << "the go-to button says where it leads";
    EXPECT_FALSE(Shows(row.root(), "Finish"));

    // The guide can press the upgrade whatever the panel shows: the server tests the rank itself.
    Promotion().GuideClickUpgradeBtn();
    // This request is counted too, which is why the two clicks further down bring the total to 3.
    Exchange();
    Settle();
    EXPECT_EQ(toasts, std::vector<std::string>{"升级失败"});
    // The level stays at 0 in both the client's store and the server's ledger, so the refusal left
    // no half-made rise on either side.
    EXPECT_EQ(store->data().hunterLevel, 0);
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).HunterLevel("me"), 0);

    // The game type's level reached on the server, and the login's figures on the client.
    gameserver::PlayerLedger(game.store()).RecordProgress("me", 0, 1);
    store->mutableData().processDataDic[0] = 1;
    // The server's ledger and the client's figures were changed separately and no message passed
    // between them, so the event is what tells the open ladder and promotion view to test the rank
    // again.
    core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::NewHunter);
    Settle();
    EXPECT_TRUE(first.redHelper()->redImageObj->ActiveSelf());
    ASSERT_TRUE(promotion.State("Background/UpgradeBtn").active);
    EXPECT_EQ(promotion.ReadText("Background/UpgradeBtn/Text"), "晋升") << "the upgrade button says what it does";
    EXPECT_FALSE(promotion.State("Background/IsFinish").active);
    EXPECT_EQ(Sprite(row.root(), "Icon"), "PlayerLevel/GreenDiamondBig");
    EXPECT_FALSE(Shows(row.root(), "GotoBtn"));
    EXPECT_TRUE(Shows(row.root(), "Finish"));

    // Two presses before the reply: both go, the server grants one rank.
    EXPECT_EQ(store->diamond(), 0);
    // The panel changes only when a reply arrives, so the button is still there for the second
    // click.
    promotion.Click("Background/UpgradeBtn");
    promotion.Click("Background/UpgradeBtn");
    EXPECT_EQ(RisesAsked(), 3u);
    Exchange();
    Settle();
    EXPECT_EQ(store->data().hunterLevel, 1);
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).HunterLevel("me"), 1);
    // The rank's box, as the server credited it with the rise, is in the balances at once.
    const auto server = game.store().Find("me");
    ASSERT_TRUE(server);
    EXPECT_GT(server->diamond, 0) << "the shipped first rank's box holds diamonds";
    EXPECT_EQ(store->diamond(), server->diamond) << "once, without a new login";
    EXPECT_EQ(store->dollMachineCoinNum(), server->coin);
    // One toast is left from the guide's refused press and one comes from the repeat. By the time
    // the server reads the repeat the player has rank 1, so it is tested as a request for rank 2.
    EXPECT_EQ(toasts.size(), 2u) << "the repeat asks for rank 2, whose requirements are not met";
    EXPECT_EQ(promotion.ReadText("Background/IsFinish"), "已晋升") << "rebuilt on the rise while shown";
    EXPECT_FALSE(promotion.State("Background/UpgradeBtn").active);
    EXPECT_EQ(first.promotion().text, "已晋升");
    // Flag 1 belongs to rank 2, which has become the next rank, so it takes over the text for the
    // rank in progress.
    EXPECT_EQ(Ladder().AllFlagItem()[1]->promotion().text, "升级中");
    EXPECT_FALSE(first.redHelper()->redImageObj->ActiveSelf());
}

TEST_F(HunterRankPanels, TheLadderPlacesMarkerStripAndPointersAndShowsEachFlagsState) {
    UINotificationUtil::ShowHuntingNotification();
    Settle();
    HuntingNotification& ladder = Ladder();
    // One row holds what the ladder shows at a level: the marker with its position and text, the
    // flag with the pointer, and each flag's button plate.
    struct Case {
        int level;
        bool marker;
        // The marker moves 54 for each level from -420, so level 1 gives -420 + 54 = -366 and
        // level 7 gives -420 + 378 = -42. It keeps moving past the three ranks in the table, while
        // its text stays at the last rank's name.
        float markerX;
        std::string markerText;
        int pointerFlag;  // -1: none
        // Green marks a reached rank, yellow the next one and red a locked one, so level 1 gives
        // green, yellow, red.
        std::vector<std::string> plates;
    };
    const std::string green = "CommonUI/UIremake_normalNewMidBtn_green", yellow = "CommonUI/UIremake_normalNewMidBtn_yellow",
                      red = "CommonUI/UIremake_normalNewMidBtn_red";
    const Case cases[] = {
        {0, false, 0, "", -1, {yellow, red, red}},
        {1, true, -366, "见习猎人", -1, {green, yellow, red}},
        {2, true, -312, "猎人二", 2, {green, green, yellow}},
        {7, true, -42, "猎人三", -1, {green, green, green}},
    };
    // The width is read from a flag itself, so the expected strip positions follow the template's
    // size.
    const float w = ladder.AllFlagItem()[0]->root().GetComponent<engine::RectTransform>()->sizeDelta.x;
    for (const Case& c : cases) {
        SetLevel(c.level);
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(ladder.marker().ActiveSelf(), c.marker);
        if (c.marker) {
            EXPECT_EQ(ladder.marker().GetComponent<engine::RectTransform>()->anchoredPosition.x, c.markerX);
            EXPECT_EQ(UIDriver(ladder.marker()).ReadText("CurLevel"), c.markerText);
        }
        // Flag L centred in the 1000-wide view (no inset; the template's 20 between flags).
        const float l = static_cast<float>(c.level);
        // With flags 200 wide, level 2 gives -(400 + 40 - 500 + 100) = -40. The third flag starts
        // at 2 * 220 = 440 and has its centre at 540, which the shift moves to 500, the middle of
        // the view. Level 0 stays at 0, since the formula would give a positive shift and pull the
        // strip away from its start.
        const float expectedX = c.level == 0 ? 0.0f : -(w * l + 20.0f * l - 500.0f + w / 2.0f);
        EXPECT_EQ(ladder.content()->anchoredPosition.x, expectedX);
        for (std::size_t i = 0; i < ladder.AllFlagItem().size(); ++i) {
            const FlagItem& flag = *ladder.AllFlagItem()[i];
            // A pointerFlag of -1 equals no index, so in those cases the pointer must be hidden on
            // every flag.
            EXPECT_EQ(Shows(flag.flagBar(), "Finger"), static_cast<int>(i) == c.pointerFlag) << i;
            EXPECT_EQ(Sprite(flag.flagBar(), "BtnImg"), c.plates[i]) << i;
        }
    }
    // Rank 3: three of its four unlock texts, the reached colour; rank 2 one, its other two hidden.
    const FlagItem& third = *ladder.AllFlagItem()[2];
    // The loop ended at level 7, so all three flags are in the reached state here.
    EXPECT_TRUE(Shows(third.flagBar(), "Unlock3/content"));
    EXPECT_FALSE(Shows(third.flagBar(), "Unlock3/icon"));
    const FlagItem& second = *ladder.AllFlagItem()[1];
    EXPECT_TRUE(Shows(second.flagBar(), "Unlock1/content"));
    EXPECT_FALSE(Shows(second.flagBar(), "Unlock2/content"));
    EXPECT_EQ(third.BoxID(), 3003);
    // A long unlock name keeps to its one row at a smaller size; a short one keeps the template's.
    const FlagItem& first = *ladder.AllFlagItem()[0];
    // Both names sit on rank 1's flag, so they share one template and the length of the text is
    // what makes the sizes differ.
    const auto* shortName = UIDriver(first.flagBar()).Get("Unlock1/content").GetComponent<engine::Text>();
    const auto* longName = UIDriver(first.flagBar()).Get("Unlock2/content").GetComponent<engine::Text>();
    const auto* row = longName->GetGameObject().GetComponent<engine::RectTransform>();
    EXPECT_EQ(shortName->fontSize, 20);
    EXPECT_LT(longName->fontSize, 20);
    // The height is tested along with the width, because a text that wrapped to a second line
    // could still fit the width.
    EXPECT_LE(static_cast<float>(longName->PreferredWidth()), row->sizeDelta.x);
    EXPECT_LE(static_cast<float>(longName->PreferredHeight()), row->sizeDelta.y);

    // A locked flag opens nothing and keeps its pointer; the next one opens its rank.
    SetLevel(2);
    // Index 2 is rank 3: the next rank at level 2 with a yellow plate, but still locked at level
    // 1.
    FlagItem& locked = *ladder.AllFlagItem()[2];
    EXPECT_EQ(Sprite(locked.flagBar(), "BtnImg"), yellow);
    SetLevel(1);
    // The press goes to the flag itself at level 1, so the flag's own check has to stop it.
    locked.OnClickFlag();
    Settle();
    EXPECT_FALSE(Visible(UINotificationUtil::PromotionNotification));
    SetLevel(2);
    ASSERT_TRUE(Shows(locked.flagBar(), "Finger"));
    // At level 2 the same flag opens its rank, and opening it is what takes the pointer away.
    ladder.OnClickTask(2);
    Settle();
    EXPECT_TRUE(Visible(UINotificationUtil::PromotionNotification));
    EXPECT_EQ(Promotion().ItemData()->ID, 3);
    EXPECT_FALSE(Shows(locked.flagBar(), "Finger"));
}

TEST_F(HunterRankPanels, ThePromotionViewShowsOnlyItsRanksRequirementsAndAReachedRank) {
    store->mutableData().hunterLevel = 1;
    // The view is opened from a config row without the ladder, so what it shows depends on that
    // row and the stored level alone.
    ShowPromotionNotification(config::NewHunterConfig::Current().Get(2));
    Settle();
    UIDriver promotion = UIDriver::ForPopup(UINotificationUtil::PromotionNotification);
    ASSERT_EQ(Promotion().AllPromotionItems().size(), 2u);
    // The rows follow the order of the config list, so index 1 is the requirement with the unknown
    // check type and index 0 the hero one.
    PromotionItem& odd = *Promotion().AllPromotionItems()[1];
    // A requirement too long for its row at the template's size (another language's) takes a
    // smaller one on the same line.
    const auto& hero = *UIDriver(Promotion().AllPromotionItems()[0]->root()).Get("Content").GetComponent<engine::Text>();
    // This same text object is read again after rank 1 is opened, where it must hold rank 1's
    // requirement at the full size.
    EXPECT_EQ(hero.text, "Raise any one of your heroes to level 2 or above");
    EXPECT_LT(hero.fontSize, 20);
    EXPECT_LE(static_cast<float>(hero.PreferredWidth()), hero.GetGameObject().GetComponent<engine::RectTransform>()->sizeDelta.x);
    EXPECT_FALSE(Shows(odd.root(), "Finish")) << "a check type outside the list is never met";
    EXPECT_TRUE(Shows(odd.root(), "GotoBtn"));
    EXPECT_FALSE(promotion.State("Background/UpgradeBtn").active);
    // The template keeps the pointer hidden; the guide may show it.
    odd.root().Find("Finger")->SetActive(true);
    // For a known requirement the go-to button leads somewhere, but check type 42 has no place to
    // go, so the promotion view must stay open.
    odd.OnClickGoto();
    EXPECT_FALSE(Shows(odd.root(), "Finger")) << "it opens nothing and only hides its pointer";
    EXPECT_TRUE(Visible(UINotificationUtil::PromotionNotification));
    // The view's go-to button is that of its first row, compared by address so that an equal copy
    // would not pass.
    EXPECT_EQ(&Promotion().GetGotoBtn(), &Promotion().AllPromotionItems()[0]->gotobtn());

    // A reached rank with one requirement after the rank with two.
    Promotion().HidePanel();
    Settle();
    ShowPromotionNotification(config::NewHunterConfig::Current().Get(1));
    Settle();
    EXPECT_TRUE(Promotion().AllPromotionItems()[0]->root().ActiveSelf());
    // The second row stays in the list after rank 2 and is only hidden, so the test looks at its
    // active state and not at the number of rows.
    EXPECT_FALSE(Promotion().AllPromotionItems()[1]->root().ActiveSelf());
    EXPECT_EQ(hero.text, "通关一次");
    EXPECT_EQ(hero.fontSize, 20) << "the row shows a short one at the template's size again";
    EXPECT_FALSE(promotion.State("Background/UpgradeBtn").active);
    EXPECT_EQ(promotion.ReadText("Background/IsFinish"), "已晋升");
    // A reached rank lights its emblem but not the background; the next test finds both lit for a
    // rank that can be taken.
    EXPECT_TRUE(promotion.State("Background/LightImg").active);
    EXPECT_FALSE(promotion.State("Background/BgLightImg").active);
    // The two sprites come from the two parts of rank 1's IconBgSprite, so a badge left over from
    // rank 2 would show here.
    EXPECT_EQ(social::SpritePathOf(promotion.Get("Background/Progress")), "Hunter/Badge_1");
    EXPECT_EQ(social::SpritePathOf(promotion.Get("Background/LevelNum")), "Hunter/Num_1");
}

TEST_F(HunterRankPanels, ANextRankWithoutRequirementsOffersTheUpgradeWithItsPointerFromLevelTwoToFive) {
    // Rank 3 has no requirement; rank 1's game type is reached.
    store->mutableData().processDataDic[0] = 1;
    // In both cases the rank opened is the one after the level, so the upgrade is on offer each
    // time. They differ in the pointer, which shows at level 2 and not at level 0.
    const struct {
        int level, rank;
        bool pointer;
    } cases[] = {{2, 3, true}, {0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        store->mutableData().hunterLevel = c.level;
        const int rank = c.rank;
        ShowPromotionNotification(config::NewHunterConfig::Current().Get(rank));
        Settle();
        UIDriver promotion = UIDriver::ForPopup(UINotificationUtil::PromotionNotification);
        ASSERT_TRUE(promotion.State("Background/UpgradeBtn").active);
        EXPECT_TRUE(promotion.State("Background/LightImg").active);
        EXPECT_TRUE(promotion.State("Background/BgLightImg").active);
        EXPECT_FALSE(promotion.State("Background/IsFinish").active);
        EXPECT_EQ(promotion.State("Background/UpgradeBtn/Finger").active, c.pointer);
        // The pointer is the guide's hand, not the plain white box of an image without a sprite.
        const auto* finger = promotion.Get("Background/UpgradeBtn/Finger").GetComponent<engine::Image>();
        // The null tests come first because the next line reads the sprite's name.
        ASSERT_TRUE(finger != nullptr && finger->sprite != nullptr);
        EXPECT_EQ(finger->sprite->name, "GuideNotification/guideFinger");
        for (const auto& item : Promotion().AllPromotionItems()) {
            // Rank 3 must show no requirement row at all, and rank 1 must show its first row and
            // no other.
            EXPECT_EQ(item->root().ActiveSelf(), rank == 1 && item == Promotion().AllPromotionItems().front());
        }
        // Hidden before the next case so that rank 1 is drawn by an opening of its own.
        Promotion().HidePanel();
        Settle();
    }
}

// The guide's tours that end on the promotion view, the second rank's and the hunter ranks'
// unlock tour: each points at the view's upgrade with its line, in a talk box clear of the
// button and of the rank's emblem, and presses it for the player after the tap.
TEST_F(HunterRankPanels, TheGuidesPromotionLinesPointAtTheUpgradeClearOfItsTalkBox) {
    RegisterGuidePanels();
    // Rank 3, the next one at rank 2, asks nothing: its upgrade shows.
    store->mutableData().hunterLevel = 2;
    // The upgrade hook only counts presses and sends nothing, so the level stays at 2 and both
    // tours start from the same state.
    int upgrades = 0;
    // Hooks returns a shared object, not one that belongs to this test. It is cleared first so
    // that only the hooks set below are in place.
    GuideHooks& hooks = GuideNotification::Hooks();
    hooks = GuideHooks{};
    hooks.openHuntingPanel = [] { UINotificationUtil::ShowHuntingNotification(); };
    // Whichever flag the tour presses, the next rank's view opens.
    hooks.pressHuntingTask = [this](int) { Ladder().OnClickTask(store->data().hunterLevel); };
    // The button is looked up when the guide asks for it, since the promotion view is opened only
    // during the tour.
    hooks.promotionUpgradeButton = [this] { return &Promotion().upgrade().GetGameObject(); };
    hooks.pressPromotionUpgrade = [&upgrades] { ++upgrades; };
    world.World().CreateObject("PlayerLevelBtnPos");
    // The first tour has a line of its own on the ladder before it reaches the promotion view, so
    // it needs one more tap than the second, whose first line is already the promotion's.
    const struct {
        const char* tour;
        std::vector<int> codes;
        int linesBefore;  // the tour's lines before the promotion's
    } cases[] = {{"hunter rank unlock", {21}, 1}, {"second hunter rank", {-5}, 0}};
    sim::TandemManager::IsServerGameStart = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tour);
        // The picked lines are those on the promotion view, and each tour must have exactly one;
        // lines[0] is used below as the expected text and target.
        const std::vector<TourLine> lines = TourLines(c.tour);
        ASSERT_EQ(lines.size(), 1u);
        UINotificationUtil::ShowHuntingNotification();
        Settle();
        Popups::ShowGuideNotification(c.codes);
        GuideNotification& g = *GuideNotification::Instance();
        // Hands the fixture's Run to the guide helpers as a plain callable, so they can advance
        // frames while they wait for a tap or make one.
        const auto run = [this](float seconds, float step) { Run(seconds, step); };
        const auto awaitTap = [&] { return AwaitGuideTap(g, run); };
        const auto tap = [&] { TapGuide(run); };
        for (int i = 0; i < c.linesBefore; ++i) {
            ASSERT_TRUE(awaitTap());
            tap();
        }
        // Once the earlier lines are tapped away, the guide must be waiting on the promotion line.
        // The step is measured at that point, before the tap moves the tour on.
        ASSERT_TRUE(awaitTap());
        ASSERT_TRUE(UIDriver::ForPopup(UINotificationUtil::PromotionNotification).State("Background/UpgradeBtn").active);
        // Collects the text, the target button and how much of the button and the emblem the talk
        // box covers, so both must come out as exactly 0.
        const GuideStep step = CurrentStep(g, &lines[0]);
        EXPECT_EQ(step.text, lines[0].term) << "untranslated here: the line's term";
        EXPECT_EQ(step.target, lines[0].button);
        EXPECT_EQ(step.covered, 0.0f) << "the talk box covers the upgrade";
        EXPECT_EQ(step.headingCovered, 0.0f) << "the talk box covers the rank's emblem";
        // The counter runs on over both tours, so each tour is compared with its own starting
        // value.
        const int before = upgrades;
        tap();
        // Gives the guide a second of frames after the tap to make the press for the player.
        Run(1.0f);
        EXPECT_EQ(upgrades, before + 1);
        // Closed so that the next tour has to open the promotion view itself.
        UINotificationUtil::HideNotification(UINotificationUtil::PromotionNotification);
        Settle();
    }
    // These settings and the hooks outlast the test, so they are put back. The hooks matter most,
    // as they capture this fixture and the local press counter.
    sim::TandemManager::IsServerGameStart = false;
    sim::TandemManager::SetIsPauseGame(false);
    GuideNotification::Hooks() = GuideHooks{};
}

// The ladder at rank 2 as drawn: two reached plates, the next one and its pointer, over the strip.
TEST_F(HunterRankPanels, TheLadderLooksAsCheckedIn) {
    // The picture contains text, so without the font it was drawn with the comparison would say
    // nothing about the ladder, and the test is skipped.
    if (!std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    UINotificationUtil::ShowHuntingNotification();
    Settle();
    SetLevel(2);
    // Settles again after the level change, so the picture is taken of the redrawn flags and
    // strip.
    Settle();
    // The canvas is found from the ladder's own object and drawn at 1280 by 720, the size given
    // for the comparison with the stored picture.
    engine::Canvas* canvas = engine::Canvas::Of(Ladder().GetGameObject());
    ASSERT_NE(canvas, nullptr);
    ExpectPanelLooksAsCheckedIn(*canvas, 1280, 720, "tests/ui/daily/golden/hunter_ladder.png");
}

}  // namespace
}  // namespace ui::test
