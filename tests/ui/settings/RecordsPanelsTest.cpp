// The run's trophies over its settlement, and the player level track with its claims, over the
// bundled templates.

#include <gtest/gtest.h>

#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/settings/Records.h"
#include "ui/settings/Settings.h"
#include "ui/social/SocialFixture.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UtilsView.h"

namespace ui::test {
namespace {

engine::Color Rgb(int r, int g, int b) { return core::Utils::RGBAInt2Color(r, g, b, 255); }

class RecordsPanels : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterSettingsPanels();
        TrophyNotification::services = {};
        TrophyNotification::services.countProtocol = [this] { return count; };
        TrophyNotification::services.replayMode = [this] { return mode; };
        TrophyNotification::services.endSinglePlayer = [this] { calls.push_back("end single"); };
        TrophyNotification::services.leaveRoom = [this] { calls.push_back("leave"); };
        TrophyNotification::services.singlePlayerEndGame = [this] { calls.push_back("end replay"); };
        TrophyNotification::services.clearRecordFlag = [this] { calls.push_back("clear flags"); };
        TrophyNotification::services.clearKillBosses = [this] { calls.push_back("clear bosses"); };
    }
    void TearDown() override {
        TrophyNotification::services = {};
        SocialWorld::TearDown();
    }
    TrophyNotification& OpenTrophies() {
        UINotificationUtil::ShowTrophyNotification();
        Settle();
        return Panel<TrophyNotification>(UINotificationUtil::TrophyNotification);
    }
    static std::shared_ptr<net::C2S_Count> Count(net::MoneyData money, std::vector<std::pair<int, int>> materials) {
        auto c = std::make_shared<net::C2S_Count>();
        c->moneyData = std::make_shared<net::MoneyData>(money);
        c->materialData.emplace();
        for (const auto& [id, num] : materials) {
            auto m = std::make_shared<net::MaterialData>();
            m->id = id;
            m->num = num;
            c->materialData->push_back(m);
        }
        return c;
    }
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
    EXPECT_EQ(OpenTrophies().idList(), (std::vector<int>{0, 1, 2, 4, 150, 19}));
    EXPECT_EQ(OpenTrophies().ShownItems().size(), 6u);
    EXPECT_FLOAT_EQ(HolderY(), -26.0f);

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
        calls.clear();
        OpenTrophies();
        UIDriver::ForPopup(UINotificationUtil::TrophyNotification).Click("Background/BackBtn");
        Settle();
        EXPECT_EQ(calls, c.calls) << mode;
        EXPECT_FALSE(Visible(UINotificationUtil::TrophyNotification)) << mode;
    }
}

class LevelTrack : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterSettingsPanels();
        Rows rows;
        for (int level = 0; level <= 50; level += 5) {
            Cells cells{{"RewardType", "0"}, {"RewardItemStr", "gem"}, {"RewardSpritePath", "Reward/gem"},
                        {"RewardIntroduceName_I2Localize", "n"}, {"RewardIntroduce_I2Localize", "i"}};
            if (level == 15) cells = {{"RewardType", "1"}, {"RewardItemInt", "3"}};
            if (level == 50) cells = {{"RewardType", "2"}, {"RewardItemInt", "21"}, {"RewardSpritePath", "Reward/unlock"}};
            rows.push_back({std::to_string(level), cells});
        }
        tables->Table("PlayerLevelConfig", rows);
        tables->Table("PlayerLevelTitleConfig", {{"10", {{"Name_I2Localize", "rookie"}, {"Color", "16711680"}, {"IconSprite", "Title/rookie"}}}});
        tables->Table("OpenTreasureConfig", {{"3", {{"TreasureColor", "2"}, {"Name_I2Localize", "chest"}}}});
        tables->Table("UnlockItemConfig", {{"21", {{"Color", "255"}, {"Name_I2Localize", "unlock"}}}});
        tables->Load();
        UIUtils::SetAccount(store.get());
        store->mutableData().certificateNum = 47;
        store->mutableData().unopenPlayerLevelItemSet = {20, 40};
    }
    PlayerLevelNotification& Open() {
        UINotificationUtil::ShowPlayerLevelNotification();
        Settle();
        return Panel<PlayerLevelNotification>(UINotificationUtil::PlayerLevelNotification);
    }
    // The cell of a level (rows every 5 levels from 0: list index = level / 5).
    PlayerLevelItem& Cell(PlayerLevelNotification& p, int level) { return *p.CellAt(level / 5); }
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
    EXPECT_EQ(p.moveIndex(), 4) << "levels 20 and 40 unclaimed, a step of 5";
    EXPECT_EQ(p.curNumText().text, "47");
    const float itemWidth = 140.0f;
    EXPECT_FLOAT_EQ(p.lineImageRect().sizeDelta.x, itemWidth * (47.0f / 5.0f) + 3.14f);
    EXPECT_FLOAT_EQ(p.ContentX(), p.moveOffset() - (200.0f + 3 * itemWidth));

    social::PopupOf(p).Hide();
    Settle();
    store->mutableData().certificateNum = 0;
    store->mutableData().unopenPlayerLevelItemSet.clear();
    Open();
    EXPECT_EQ(p.moveIndex(), 0);
    EXPECT_FLOAT_EQ(p.ContentX(), p.moveOffset());
}

TEST_F(LevelTrack, EachRewardShowsItsStateTitleAndIcon) {
    store->mutableData().unopenPlayerLevelItemSet = {15, 20};
    PlayerLevelNotification& p = Open();
    const struct {
        int level;
        int state;
    } cases[] = {{20, 1}, {45, 2}, {50, 0}, {15, 1}};
    for (const auto& c : cases) {
        PlayerLevelItem& cell = Cell(p, c.level);
        EXPECT_EQ(PlayerLevelItem::StateOf(c.level), c.state) << c.level;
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

    Reply(20, 4002);
    EXPECT_TRUE(Cell(p, 20).flashingImageObj().ActiveSelf()) << "a refusal changes nothing";
    EXPECT_TRUE(store->data().unopenPlayerLevelItemSet.contains(20));
    Reply(20, 2001);
    EXPECT_FALSE(store->data().unopenPlayerLevelItemSet.contains(20));
    EXPECT_TRUE(Cell(p, 20).stateImageObj().ActiveSelf());
    EXPECT_FALSE(Cell(p, 20).flashingImageObj().ActiveSelf());
    Cell(p, 20).iconBtn().onClick.Emit();
    EXPECT_EQ(Sent<net::C2S_ReceivePlayerLevelItem>().size(), 1u);
}

}  // namespace
}  // namespace ui::test
