// The tower panel's ranking and play tabs over hierarchies built here (the panel's own template
// binds the same widgets), an account store whose front-end records what is sent and, for the
// chests, the game server answering from its database and shipped rows.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/tables/MaterialConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/modes/TowerPlayTab.h"
#include "ui/modes/TowerRankTab.h"
#include "ui/social/SocialFixture.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::test {
namespace {

// Builds the ranking and play tabs over small widget trees and checks what they show and send.
// SetUp prepares terms, tables, sprites and the account, which the tabs read when MakeRankTab or
// MakePlayTab creates them, so a test that needs another season or scene changes it before that
// call. Replies reach a tab only through the listenings that Hear starts. They are either written
// by hand with Deliver or produced by the game server through Exchanged. The Shows helpers turn a
// row into one string, so a single comparison covers its texts, sprites and visible parts.
class TowerTabs : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        localization::LanguageSource source("TowerTerms", {"Chinese"});
        source.SetTerm("层", 0, "{0}F");
        source.SetTerm("本周排行已结束", 0, "week over");
        source.SetTerm("距离本周排行结束", 0, "{0}d{1}h left");
        source.SetTerm("未完成", 0, "not done");
        source.SetTerm("该宝箱已经领取过", 0, "claimed");
        // A localised table cell holds just the last part of its term; the lookup puts Config and
        // the table's name in front. The cell "Tower_1_Factor_Blood" in NewTowerConfig therefore
        // resolves to this term and shows "Blood".
        source.SetTerm("Config/NewTowerConfig/Tower_1_Factor_Blood", 0, "Blood");
        source.SetTerm("Config/NewTowerConfig/Tower_1_Factor_Speed", 0, "Speed");
        source.SetTerm("Config/BaseI2LocalizeConfig/RankingTip", 0, "no {0} record");
        source.SetTerm("Config/BaseI2LocalizeConfig/SingleName", 0, "solo");
        source.SetTerm("Config/BaseI2LocalizeConfig/DoubleName", 0, "duo");
        source.SetTerm("Config/BaseI2LocalizeConfig/MoreName", 0, "squad");
        localization::LocalizationManager::AddSource(std::move(source));
        store->mutableData().Nickname = "Ann";
        // Selects the row of NewTowerConfig by its key. The play tab reads it on creation, so a
        // later change would not reach a tab that already exists.
        store->mutableData().numOfPeriods = 1;
        // The shipped season 1, so that the game server's boxes are the rows' chests.
        tables->Table("NewTowerConfig", {{"1", {{"FactorUISpriteSmall", "UI_Factor/Factor_Blood;UI_Factor/Factor_NotDrawn"},
                                                {"Factor_I2Localize", "Tower_1_Factor_Blood;Tower_1_Factor_Speed"},
                                                {"TowerLevel", "5;10;20"},
                                                {"NewTreasureConfig", "3001;3002;3003"}}}});
        // Types and amounts pair up by position: chest 3001 gives 5 of material 311 and 10 of 312,
        // which a floor row shows as "Mat/gold x5 Mat/gem x10". The chests themselves pair with
        // the floors 5, 10 and 20 in the same way.
        tables->Table("NewTreasureConfig", {{"3001", {{"Rarity", "1"}, {"ForUIType", "311;312"}, {"ForUINum", "5;10"}}},
                                            {"3002", {{"Rarity", "0"}, {"ForUIType", "311"}, {"ForUINum", "20"}}},
                                            {"3003", {{"Rarity", "3"}, {"ForUIType", "312"}, {"ForUINum", "50"}}}});
        tables->Table("MaterialConfig", {{"311", {{"UISpritePathSmall", "Mat/gold"}}}, {"312", {{"UISpritePathSmall", "Mat/gem"}}}}, true);
        // Each cell names a term, so the tip is put together in two steps: Ranking leads to "no
        // {0} record", Single leads to "solo", and the label reads "no solo record".
        tables->Table("BaseI2LocalizeConfig", {{"Ranking", {{"value1_I2Localize", "RankingTip"}}},
                                               {"Single", {{"value1_I2Localize", "SingleName"}}},
                                               {"Double", {{"value1_I2Localize", "DoubleName"}}},
                                               {"More", {{"value1_I2Localize", "MoreName"}}}}, true);
        tables->Load();
        // Factor_NotDrawn is named in the season row but gets no sprite here, which gives the
        // second factor its missing-icon case.
        std::vector<std::string> paths{"UI_Factor/Factor_Blood", "Mat/gold", "Mat/gem"};
        for (int i = 0; i < 4; ++i) {
            paths.push_back("NewTowerNotification/rankIconsNew_2_" + std::to_string(i));
            paths.push_back("NewTowerNotification/nameBar_new_" + std::to_string(i));
            // The first number is the chest's colour and the second its state: 0 not reached, 1
            // ready to claim, 2 claimed.
            for (int s = 0; s < 3; ++s) paths.push_back("ChestTreasure/chestRewardLIcon_" + std::to_string(i) + "_" + std::to_string(s));
        }
        for (int i = 0; i < 7; ++i) paths.push_back("NewTowerNotification/rankRewardIcon_" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) {
            // The first number is the party-size tab, counted from 1. The second is 0 for the
            // selected tab and 1 for the others.
            for (int s = 0; s < 2; ++s) paths.push_back("TowerNotification/playerNumRankIcon_" + std::to_string(i) + "_" + std::to_string(s));
        }
        for (const char* head : {"headSmall_0", "headSmall_1", "headSmall_2", "headSmall_15", "headSmall_07"}) paths.push_back(std::string("CommonUI/") + head);
        AddSprites(paths);
        // The play tab shows its chests in the lobby and hides them in the waiting room, so the
        // scene has to be active before a tab is made.
        world.World().SetActiveScene(world.AddScene("Lobby"));
    }

    // Groups the paths by the part before the slash, makes one parent object for each group with a
    // child per sprite, and registers the groups with the sprite manager at the end.
    void AddSprites(const std::vector<std::string>& paths) {
        std::map<std::string, engine::GameObject*> atlases;
        for (const std::string& path : paths) {
            const std::string atlas = path.substr(0, path.find('/'));
            // A reference to the map's slot, which is null the first time a group appears;
            // assigning through it stores the new parent for the paths that follow.
            engine::GameObject*& a = atlases[atlas];
            if (a == nullptr) a = &world.World().CreateObject(atlas);
            engine::GameObject& s = world.World().CreateObject(path.substr(path.find('/') + 1));
            s.SetParent(a, false);
            // The size of 20 by 30 is checked later: a factor icon takes over the size of its
            // sprite.
            auto sprite = engine::Sprite::Create(engine::Texture::Solid(path, 20, 30, engine::Color::White()), {0, 0, 20, 30});
            // The sprite carries its full path as its name, and this is what SpriteOf gives back
            // in the expected strings.
            sprite->name = path;
            s.AddComponent<engine::SpriteRenderer>().sprite = sprite;
        }
        // Runs after the loop because a group is registered as a whole, with its children already
        // attached.
        for (const auto& [name, a] : atlases) SpriteManager::AddSprite(*a, true);
    }
    // An image without a sprite gives a visible marker, so an absent picture can be expected by
    // name in a comparison.
    static std::string SpriteOf(const engine::Image& image) { return image.sprite ? image.sprite->name : std::string("<none>"); }

    // Makes an object with a RectTransform and hangs it under the parent, or leaves it as a root
    // when the parent is null.
    engine::GameObject& Obj(const std::string& name, engine::GameObject* parent) {
        engine::GameObject& go = world.World().CreateObject(name);
        go.AddComponent<engine::RectTransform>();
        if (parent) go.SetParent(parent, false);
        return go;
    }
    engine::Image& Img(const std::string& name, engine::GameObject* parent) { return Obj(name, parent).AddComponent<engine::Image>(); }
    engine::Text& Txt(const std::string& name, engine::GameObject* parent) { return Obj(name, parent).AddComponent<engine::Text>(); }
    // The image is added beside the button because the tabs change the look of their buttons
    // through it.
    engine::Button& Btn(const std::string& name, engine::GameObject* parent) {
        engine::GameObject& go = Obj(name, parent);
        go.AddComponent<engine::Image>();
        return go.AddComponent<engine::Button>();
    }

    // A ranking row ("" prefix) or the personal row ("my").
    engine::GameObject& RankRow(const std::string& name, const std::string& p, engine::GameObject* parent) {
        engine::GameObject& row = Obj(name, parent);
        auto& list = row.AddComponent<UIElementBuilder>();
        // The order of this list matters: the ids pushed further down are matched to it by
        // position, so the two have to be changed together.
        list.gameobjectList.emplace_back(&Img("RankImage", &row).GetGameObject());
        list.gameobjectList.emplace_back(&Txt("RankText", &row).GetGameObject());
        list.gameobjectList.emplace_back(&Txt("FloorText", &row).GetGameObject());
        list.gameobjectList.emplace_back(&Txt("TimeText", &row).GetGameObject());
        engine::Button& reward = Btn("RewardBtn", &row);
        Img("RankIcon", &reward.GetGameObject());
        list.gameobjectList.emplace_back(&reward.GetGameObject());
        // The tower template's ids: a list row's or the player's own row's.
        const std::string id = p.empty() ? "tRow" : "tMy";
        for (const char* what : {"RankImage", "RankText", "FloorText", "TimeText", "RewardBtn"}) list.gameobjectList.ids.push_back(id + what);
        engine::GameObject& heads = Obj(p + "HeadIconLayOut", &row);
        engine::GameObject& names = Obj(p + "PlayerNameLayout", &row);
        // Four places for heads and names, the largest party a row can show. The prefix goes into
        // the names, so the first head is "HeadBgItem1" in a list row and "myHeadBgItem1" in the
        // personal one.
        for (int k = 1; k <= 4; ++k) {
            engine::GameObject& h = Obj(p + "HeadBgItem" + std::to_string(k), &heads);
            Img("HeadImage", &h).sprite = SpriteManager::LoadSpriteForce("CommonUI/headSmall_0");
            engine::Image& bar = Img(p + "NameItem" + std::to_string(k), &names);
            Txt("Text", &bar.GetGameObject());
        }
        // With a height of 100, ten rows fit into the viewport of 1000 that MakeRankTab sets up,
        // so the six or seven runs of these tests are on screen together.
        row.GetComponent<engine::RectTransform>()->sizeDelta = {400.0f, 100.0f};
        return row;
    }

    // Builds the widgets, hands them to a new tab and starts listening for its replies. The test
    // keeps its own copy of the widget references to read the results from.
    void MakeRankTab() {
        engine::GameObject& root = Obj("RankTab", nullptr);
        made.emplace_back(&root);
        engine::GameObject& tabs = Obj("Tabs", &root);
        for (int i = 1; i <= 3; ++i) {
            engine::Button& b = Btn("TapBtn" + std::to_string(i), &tabs);
            Obj("Light", &b.GetGameObject());
        }
        engine::GameObject& view = Obj("List", &root);
        auto* viewport = view.GetComponent<engine::RectTransform>();
        viewport->anchorMin = viewport->anchorMax = {0.5f, 0.5f};
        viewport->sizeDelta = {400.0f, 1000.0f};
        // No canvas lays out this tree, so the viewport gets its rectangle by hand; the list needs
        // a real height to decide which rows are visible.
        viewport->Layout({0.0f, 0.0f, 0.0f, 0.0f});
        engine::ScrollRect& scroll = view.AddComponent<engine::ScrollRect>();
        engine::GameObject& content = Obj("Content", &view);
        scroll.content = engine::Ref<engine::RectTransform>(content.GetComponent<engine::RectTransform>());
        // The single row under the content serves as the pattern for the rows of the list.
        RankRow("Item", "", &content);
        TowerRankTab::Widgets w;
        w.tapBtnParent = engine::Ref<engine::GameObject>(&tabs);
        w.list = engine::Ref<engine::ScrollRect>(&scroll);
        w.personalRow = engine::Ref<engine::GameObject>(&RankRow("Personal", "my", &root));
        engine::GameObject& noInfo = Obj("NoInfo", &root);
        // The widgets refer only to the object around this text, so the label is kept separately
        // for the tests that read the tip.
        noInfoTip = &Txt("NoInfoTipsText", &noInfo);
        w.noInfoObj = engine::Ref<engine::GameObject>(&noInfo);
        w.selfBestHead = engine::Ref<engine::Image>(&Img("BestHead", &root));
        w.selfBestHead->sprite = SpriteManager::LoadSpriteForce("CommonUI/headSmall_0");
        w.selfBestRecord = engine::Ref<engine::Text>(&Txt("BestRecord", &root));
        w.selfBestTitle = engine::Ref<engine::GameObject>(&Obj("BestTitle", &root));
        w.endTimeText = engine::Ref<engine::Text>(&Txt("EndTime", &root));
        widgets = w;
        rank = std::make_unique<TowerRankTab>();
        rank->Create(w);
        // The panel hears the ranking for its life.
        rankHeard = Hear(*rank);
    }
    // What the tower panel's listening does with a tab's replies.
    template <class Tab>
    static std::vector<ReplyListening> Hear(Tab& tab) {
        // The tab passes each of its reply handlers to the lambda, which turns it into a running
        // listening. The listenings live in the returned vector, and dropping that vector ends
        // them.
        std::vector<ReplyListening> heard;
        tab.Replies([&heard](auto& t, auto member) {
            heard.push_back(ReplyListening::Of(t, member));
            heard.back().Start();
        });
        return heard;
    }
    // The panel shown (the chest replies heard) or hidden.
    void PlayShown(bool shown) { playHeard = shown ? Hear(*play) : std::vector<ReplyListening>{}; }

    // One ranked run. Nicknames, heroes and skins hold one part per party member, separated by
    // "|", and the time is in milliseconds.
    struct Entry {
        std::string nicks, heroes, skins;
        int time, floors;
    };
    // Sends the runs as the parallel arrays of the real message, where index i of every array
    // belongs to run i. The end time is in seconds since the epoch, so the value 1 used by many
    // tests lies long past and gives "week over".
    void DeliverRanking(const std::vector<Entry>& entries, std::vector<std::string> self, int32_t endTime) {
        net::S2C_RankTower m;
        // The own best run arrives as a flat list of strings, or as one empty string when there is
        // none.
        std::vector<net::String> nicks, heroes, levels, skins, best(self.begin(), self.end());
        std::vector<int32_t> times, floors;
        for (const Entry& e : entries) {
            nicks.emplace_back(e.nicks);
            heroes.emplace_back(e.heroes);
            levels.emplace_back("3");
            skins.emplace_back(e.skins);
            times.push_back(e.time);
            floors.push_back(e.floors);
        }
        m.roomNicknameArray = nicks;
        m.characterName = heroes;
        m.characterLevel = levels;
        m.characterSkin = skins;
        m.gameTime = times;
        m.gameResult = floors;
        m.selfBest = best;
        m.endTime = endTime;
        Deliver(m);
        Settle();
    }
    // What a row shows: rank, rank image, reward icon, floors, time, heads and names.
    static std::string Shows(const TowerItemView& v) {
        std::string out = v.rankText->text + " " + SpriteOf(*v.rankImage) + " " + SpriteOf(*v.rankRewardIcon) + " " +
                          v.floorText->text + " " + v.timeText->text;
        // Hidden heads and names are left out, so a string also proves that no place from a larger
        // party stays visible.
        for (std::size_t k = 0; k < 4; ++k) {
            if (v.heads[k]->ActiveSelf()) out += " " + SpriteOf(*v.headImages[k]);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            if (v.names[k]->ActiveSelf()) out += " " + v.nameTexts[k]->text + "@" + SpriteOf(*v.nameBars[k]);
        }
        return out;
    }
    // The view of the list's row showing entry i.
    const TowerItemView& RowView(int i) {
        // The test adds no such list to the scroll view; the tab does it on creation, so this
        // lookup needs MakeRankTab to have run.
        engine::RecyclingList* list = widgets.list->GetGameObject().GetComponent<engine::RecyclingList>();
        // The index counts visible cells and equals the run's index only while the list is not
        // scrolled.
        return rank->ViewOf(*list->VisibleCells().at(i));
    }
    // Lists the party size of every ranking request so far, oldest first, and checks on the way
    // that each one names the account and asks for 100 ranks.
    std::vector<int> SentPartySizes() {
        std::vector<int> out;
        for (const auto& m : Sent<net::C2S_RankTower>()) {
            EXPECT_EQ(m->uid.value_or(""), "me");
            EXPECT_EQ(m->rank, 100);
            out.push_back(m->num);
        }
        return out;
    }

    // Builds one factor and one floor as patterns and creates the tab. The rows are made during
    // Create, so the season, the tables and the scene have to be in place by then.
    void MakePlayTab() {
        engine::GameObject& root = Obj("PlayTab", nullptr);
        made.emplace_back(&root);
        engine::GameObject& factors = Obj("FactorGroup", &root);
        engine::GameObject& factor = Obj("FactorItem", &factors);
        Img("factorIcon", &factor);
        Txt("factorIntroduce", &factor);
        engine::GameObject& content = Obj("Content", &root);
        engine::GameObject& level = Obj("LevelItem", &content);
        Txt("LevelText", &level);
        engine::Button& chest = Btn("RewardBtn", &level);
        Obj("effect", &chest.GetGameObject());
        Img("RewardBg", &level);
        // The reward entry sits in a group of its own, so that it can be repeated for a chest with
        // several rewards.
        engine::GameObject& item = Obj("RewardItem", &Obj("RewardGroup", &level));
        Img("RewardIcon", &item);
        Txt("Num", &item);
        play = std::make_unique<TowerPlayTab>();
        play->Create({engine::Ref<engine::GameObject>(&factors), engine::Ref<engine::GameObject>(&content)});
    }
    // What a floor row shows: floor text, chest icon, glow, reward entries.
    static std::string Shows(const LevelItem& l) {
        // The glow is written only when active, so its absence from an expected string is a check
        // as well.
        std::string out = l.levelText->text + " " + SpriteOf(*l.rewardBtnImage) + (l.effect->ActiveSelf() ? " glow" : "");
        for (const auto& e : l.rewardEntries) {
            out += " " + SpriteOf(*e->Find("RewardIcon")->GetComponent<engine::Image>()) + " " + e->Find("Num")->GetComponent<engine::Text>()->text;
        }
        return out;
    }
    std::vector<std::string> Floors() {
        std::vector<std::string> out;
        for (const auto& l : play->levelItemArray) out.push_back(Shows(*l));
        return out;
    }
    // Clicks the chest of a floor row, counted from 0, and settles so that a toast or a changed
    // row can be read at once.
    void Press(int floorRow) {
        play->levelItemArray[static_cast<std::size_t>(floorRow)]->rewardBtn->onClick.Emit();
        Settle();
    }
    // The game server counts a tower run of the account reaching `floors`.
    void RunTower(const std::string& room, int floors) {
        // The server has to know the match and the player's part in it before the result below is
        // reported.
        game.store().AddMatch(room, {"me"}, 0);
        game.store().MarkJoined("me", room);
        // The relay played as many levels, a minute each.
        for (int f = 1; f <= floors; ++f) game.store().EnterMatchLevel(room, "Floor" + std::to_string(f));
        // One minute for each floor, so twelve floors add 720000 milliseconds to the match.
        game.store().AddMatchTime(room, 60000L * floors);
        net::C2S_Count m;
        m.uid = std::string("me");
        m.roomId = room;
        m.gameType = 1;
        m.level = floors;
        // The time that the ranking shows for this run: 60000 milliseconds read as 01:00, whatever
        // the number of floors.
        m.gameTime = 60000;
        m.gameTypeOtherMessage = std::string("60000");
        m.roomNickNameArray = std::vector<net::String>{std::string("Ann")};
        m.characterName = std::vector<net::String>{std::string("Bowman")};
        m.characterSkin = std::vector<int32_t>{0};
        m.characterLevel = std::vector<int32_t>{3};
        m.moneyData = std::make_shared<net::MoneyData>();
        // The test sets just some of the message's records; the rest are filled in before the
        // message is turned into bytes.
        gameserver::FillAbsentRecords(m);
        // The message goes straight to the server and not through the account's connection, so it
        // does not count among the sent ones. A failed assertion here ends this helper but not the
        // test that called it.
        ASSERT_FALSE(game.HandleMessage("me", net::NetSystemManager::GetProtocolBytes(m), "").empty());
    }
    // Carries the waiting requests to the server and the answers back, then settles the interface
    // so the rows show them.
    void Exchanged() {
        Exchange();
        Settle();
    }

    void TearDown() override {
        // The listenings point into the tabs and the tabs into the world, so they are taken down
        // in that order.
        rankHeard.clear();
        playHeard.clear();
        rank.reset();
        play.reset();
        SocialWorld::TearDown();
    }

    std::unique_ptr<TowerRankTab> rank;
    std::unique_ptr<TowerPlayTab> play;
    std::vector<ReplyListening> rankHeard, playHeard;
    TowerRankTab::Widgets widgets;
    engine::Text* noInfoTip = nullptr;
};

// ----- the ranking tab

TEST(TowerRankRewardIcons, RanksFiveToTenShareTheIconOfRanksAboveFifty) {
    // Each band is tested at both edges: 5 to 10, 11 to 20, 21 to 50, and 51 upwards. The ranks -1
    // and 0, which stand for no place, share icon 3 with rank 4.
    const std::vector<std::pair<int, int>> cases = {{-1, 3}, {0, 3}, {1, 0}, {2, 1},  {3, 2},  {4, 3},  {5, 6},   {10, 6},
                                                    {11, 4}, {20, 4}, {21, 5}, {50, 5}, {51, 6}, {99, 6}, {100, 6}};
    for (const auto& [r, icon] : cases) {
        EXPECT_EQ(TowerRankRewardIcon(r), "NewTowerNotification/rankRewardIcon_" + std::to_string(icon)) << "rank " << r;
    }
}

TEST_F(TowerTabs, RankingRowsShowRankHeadsNamesFloorsAndTime) {
    MakeRankTab();
    // Times are rounded up to whole seconds: 65400 milliseconds show as 01:06 and 5001 as 00:06,
    // while an exact 1000 stays 00:01. The first run has two members, each with a head and a name
    // of their own.
    DeliverRanking({{"Ann|Bo", "Bowman|BloodMage", "5|7", 65400, 12},
                    {"Cy", "Scat", "", 1000, 11},
                    {"D1", "Scat", "", 2000, 10},
                    {"D2", "Scat", "", 3000, 9},
                    {"D3", "Scat", "", 4000, 8},
                    {"D4", "BloodMage", "0", 5001, 7}},
                   {""}, 1);
    ASSERT_EQ(rank->itemDataArray.size(), 6u);
    // DeliverRanking gives every run the level "3", which the tab keeps as text.
    EXPECT_EQ(rank->itemDataArray[0].characterLevelStr, "3");
    const std::vector<std::string> want = {
        "1 NewTowerNotification/rankIconsNew_2_0 NewTowerNotification/rankRewardIcon_0 12F 01:06 CommonUI/headSmall_15 "
        "CommonUI/headSmall_07 Ann@NewTowerNotification/nameBar_new_0 Bo@NewTowerNotification/nameBar_new_0",
        "2 NewTowerNotification/rankIconsNew_2_1 NewTowerNotification/rankRewardIcon_1 11F 00:01 CommonUI/headSmall_2 "
        "Cy@NewTowerNotification/nameBar_new_1",
        "3 NewTowerNotification/rankIconsNew_2_2 NewTowerNotification/rankRewardIcon_2 10F 00:02 CommonUI/headSmall_2 "
        "D1@NewTowerNotification/nameBar_new_2",
        "4 NewTowerNotification/rankIconsNew_2_3 NewTowerNotification/rankRewardIcon_3 9F 00:03 CommonUI/headSmall_2 "
        "D2@NewTowerNotification/nameBar_new_3",
        "5 NewTowerNotification/rankIconsNew_2_3 NewTowerNotification/rankRewardIcon_6 8F 00:04 CommonUI/headSmall_2 "
        "D3@NewTowerNotification/nameBar_new_3",
        "6 NewTowerNotification/rankIconsNew_2_3 NewTowerNotification/rankRewardIcon_6 7F 00:06 CommonUI/headSmall_0 "
        "D4@NewTowerNotification/nameBar_new_3",
    };
    // From rank 4 on the rank image and the name bar stay at number 3, while the reward icon
    // changes again at rank 5.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Shows(RowView(i)), want[static_cast<std::size_t>(i)]) << "row " << i;
    // A reply with no entries empties the list.
    DeliverRanking({}, {""}, 1);
    EXPECT_TRUE(rank->itemDataArray.empty());
    EXPECT_TRUE(widgets.list->GetGameObject().GetComponent<engine::RecyclingList>()->VisibleCells().empty());
}

// The own best run names no rank, so the tab looks for it among the ranked runs by floors and
// time.
TEST_F(TowerTabs, ThePersonalRowTakesTheFirstRankedRunEqualToTheOwnBest) {
    MakeRankTab();
    std::vector<Entry> entries;
    // Five better runs come first, so the match at index 5 gives rank 6.
    for (int i = 0; i < 5; ++i) entries.push_back({"X" + std::to_string(i), "Scat", "", 9000 + i, 20});
    entries.push_back({"Ann|Bo", "Bowman|Scat", "5|0", 65400, 12});
    // Has the same floors and time as the run before it. If the search went on to the last match,
    // the rank would be 7 and the only head that of BloodMage.
    entries.push_back({"Ann", "BloodMage", "", 65400, 12});
    // The own record holds the hero, a part that does not matter here, the skin, the floors and
    // the time. Bowman with skin 5 gives headSmall_15.
    DeliverRanking(entries, {"Bowman", "ignored", "5", "12", "65400"}, 1);
    EXPECT_TRUE(widgets.selfBestHead->GetGameObject().ActiveSelf());
    EXPECT_EQ(SpriteOf(*widgets.selfBestHead), "CommonUI/headSmall_15");
    EXPECT_EQ(widgets.selfBestRecord->text, "12F");
    EXPECT_TRUE(widgets.selfBestTitle->ActiveSelf());
    EXPECT_TRUE(widgets.personalRow->ActiveSelf());
    EXPECT_FALSE(widgets.noInfoObj->ActiveSelf());
    // Rank 6: the list's bar 3, the personal row's bar (6 - 1) mod 4; only the own nickname.
    EXPECT_EQ(Shows(rank->towerPersonalView),
              "6 NewTowerNotification/rankIconsNew_2_3 NewTowerNotification/rankRewardIcon_6 12F 01:06 CommonUI/headSmall_15 "
              "CommonUI/headSmall_2 Ann@NewTowerNotification/nameBar_new_1");
    // The reward button of the personal row is for show only and must not react to clicks.
    EXPECT_FALSE(rank->towerPersonalView.rankRewardBtn->interactable);
    // The list row of the same run still names both players and uses bar 3, so the personal row's
    // own rules must not reach the list.
    EXPECT_NE(Shows(RowView(5)).find("Ann@NewTowerNotification/nameBar_new_3 Bo@NewTowerNotification/nameBar_new_3"), std::string::npos);
    EXPECT_EQ(widgets.endTimeText->text, "week over");
}

TEST_F(TowerTabs, WithoutAMatchingRunOrRecordTheNoRecordTipShows) {
    MakeRankTab();
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<std::string> self;
        bool head;
        std::string record;
    };
    // In the second case one run has the right time but 11 floors, and the other has 12 floors but
    // takes a millisecond longer, so both values have to agree. In the third a run is listed, but
    // there is no own record to compare it with.
    const std::vector<Case> cases = {
        {"no entries, a best run", {}, {"Bowman", "", "5", "12", "65400"}, true, "12F"},
        {"entries, none equal", {{"Bo", "Scat", "", 65400, 11}, {"Cy", "Scat", "", 65401, 12}}, {"Bowman", "", "5", "12", "65400"}, true, "12F"},
        {"no record this week", {{"Bo", "Scat", "", 65400, 12}}, {""}, false, ""},
    };
    // The cases share one tab, so every reply also has to undo what the last one showed: the third
    // case must hide the head and clear the record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeliverRanking(c.entries, c.self, 1);
        EXPECT_EQ(widgets.selfBestHead->GetGameObject().ActiveSelf(), c.head);
        EXPECT_EQ(widgets.selfBestTitle->ActiveSelf(), c.head);
        EXPECT_EQ(widgets.selfBestRecord->text, c.record);
        EXPECT_FALSE(widgets.personalRow->ActiveSelf());
        EXPECT_TRUE(widgets.noInfoObj->ActiveSelf());
        EXPECT_EQ(noInfoTip->text, "no solo record");
    }
}

TEST_F(TowerTabs, TheWeeksEndCountsWholeDaysAndHours) {
    MakeRankTab();
    // The clock gives milliseconds and the message carries seconds.
    const auto now = static_cast<int32_t>(core::Utils::GetCurrentTimeStamp() / 1000);
    // The spare 600 seconds are cut off by the rounding down to whole hours. They also keep the
    // text at 5 hours if the clock moves on a little before the reply is shown.
    DeliverRanking({}, {""}, now + 2 * 86400 + 5 * 3600 + 600);
    EXPECT_EQ(widgets.endTimeText->text, "2d5h left");
    DeliverRanking({}, {""}, now - 10);
    EXPECT_EQ(widgets.endTimeText->text, "week over");
}

TEST_F(TowerTabs, PartySizeTabsAskOnceForAnotherSizeAndNothingForTheSelectedOne) {
    MakeRankTab();
    // The first request for party size 1 comes from this call, as the tab sends nothing when it is
    // created.
    rank->GetRankTower();
    // Takes the tab's index from 0, while the buttons are named from 1.
    const auto press = [&](int i) {
        widgets.tapBtnParent->Find("TapBtn" + std::to_string(i + 1))->GetComponent<engine::Button>()->onClick.Emit();
    };
    // The first tab is selected from the start, so this press sends nothing and leaves the
    // pictures alone.
    press(0);
    EXPECT_EQ(SentPartySizes(), (std::vector<int>{1}));
    EXPECT_EQ(SpriteOf(*rank->tapBtnImage[0]), "<none>");  // authored look until the first change
    press(2);
    // The third tab asks for parties of 4, not 3.
    EXPECT_EQ(SentPartySizes(), (std::vector<int>{1, 4}));
    EXPECT_EQ(SpriteOf(*rank->tapBtnImage[0]), "TowerNotification/playerNumRankIcon_1_1");
    EXPECT_EQ(SpriteOf(*rank->tapBtnImage[2]), "TowerNotification/playerNumRankIcon_3_0");
    // The first child of a tab button is its light, which is on for the selected tab alone.
    EXPECT_FALSE(rank->tapBtnImage[0]->GetGameObject().Child(0).ActiveSelf());
    EXPECT_TRUE(rank->tapBtnImage[2]->GetGameObject().Child(0).ActiveSelf());
    DeliverRanking({}, {""}, 1);
    EXPECT_EQ(noInfoTip->text, "no squad record");
    press(1);
    // The second press falls on a tab that is now selected, so a single 2 is added to the
    // requests.
    press(1);
    EXPECT_EQ(SentPartySizes(), (std::vector<int>{1, 4, 2}));
    DeliverRanking({}, {""}, 1);
    EXPECT_EQ(noInfoTip->text, "no duo record");
    // The tab clicks go with the tab, the ranking listener with the panel (neither with its showing).
    rankHeard.clear();
    rank->Destroy();
    DeliverRanking({{"Bo", "Scat", "", 1, 1}}, {""}, 1);
    EXPECT_TRUE(rank->itemDataArray.empty());
    press(0);
    EXPECT_EQ(SentPartySizes(), (std::vector<int>{1, 4, 2}));
}

TEST_F(TowerTabs, TheGameServersRankingShowsTheOwnRunInItsPlace) {
    // The run has to be stored before the ranking is asked for, since the server answers from its
    // database.
    RunTower("solo-room", 12);
    MakeRankTab();
    rank->GetRankTower();
    Exchanged();
    ASSERT_EQ(rank->itemDataArray.size(), 1u);
    EXPECT_EQ(Shows(RowView(0)), "1 NewTowerNotification/rankIconsNew_2_0 NewTowerNotification/rankRewardIcon_0 12F 01:00 "
                                 "CommonUI/headSmall_1 Ann@NewTowerNotification/nameBar_new_0");
    EXPECT_TRUE(widgets.personalRow->ActiveSelf());
    // At rank 1 the personal bar is (1 - 1) mod 4 = 0, the same as in the list, and the party has
    // one member, so both rows read alike.
    EXPECT_EQ(Shows(rank->towerPersonalView), Shows(RowView(0)));
    EXPECT_EQ(widgets.selfBestRecord->text, "12F");
    // The server sends the real end of its week, which depends on the clock, so the test only
    // rules out the text for a finished week.
    EXPECT_NE(widgets.endTimeText->text, "week over");
    // The two-player tab holds no run of this party.
    widgets.tapBtnParent->Find("TapBtn2")->GetComponent<engine::Button>()->onClick.Emit();
    // The press only sends the request; the list changes when the answer for two players comes in.
    Exchanged();
    EXPECT_TRUE(rank->itemDataArray.empty());
    EXPECT_FALSE(widgets.personalRow->ActiveSelf());
    EXPECT_EQ(noInfoTip->text, "no duo record");
}

// ----- the play tab

TEST_F(TowerTabs, FactorAndFloorRowsAreBuiltFromTheSeasonsRows) {
    MakePlayTab();
    EXPECT_EQ(play->numberOfPeriods, 1);
    ASSERT_EQ(play->factorItemArray.size(), 2u);
    const FactorItem& blood = *play->factorItemArray[0];
    const FactorItem& speed = *play->factorItemArray[1];
    EXPECT_EQ(SpriteOf(*blood.factorIcon), "UI_Factor/Factor_Blood");
    // The icon is resized to its sprite, 20 by 30, and does not keep the size it was built with.
    EXPECT_EQ(blood.factorIcon->GetGameObject().GetComponent<engine::RectTransform>()->sizeDelta, (engine::Vector2{20.0f, 30.0f}));
    EXPECT_EQ(blood.factorIntroduce->text, "Blood");
    // A factor whose sprite is missing gets a 60 x 60 icon.
    EXPECT_EQ(SpriteOf(*speed.factorIcon), "<none>");
    EXPECT_EQ(speed.factorIcon->GetGameObject().GetComponent<engine::RectTransform>()->sizeDelta, (engine::Vector2{60.0f, 60.0f}));
    EXPECT_EQ(speed.factorIntroduce->text, "Speed");
    // Rarity 0 takes colour 3; rarity 3 colour 2.
    EXPECT_EQ(Floors(), (std::vector<std::string>{"5F ChestTreasure/chestRewardLIcon_0_0 Mat/gold x5 Mat/gem x10",
                                                  "10F ChestTreasure/chestRewardLIcon_3_0 Mat/gold x20",
                                                  "20F ChestTreasure/chestRewardLIcon_2_0 Mat/gem x50"}));
    EXPECT_EQ(play->levelItemArray[0]->itemConfig, (std::vector<std::string>{"", ""}));
    // The lobby is the active scene here, so the chest and its background are visible on every
    // floor.
    for (const auto& l : play->levelItemArray) {
        EXPECT_TRUE(l->rewardBtn->GetGameObject().ActiveSelf());
        EXPECT_TRUE(l->rewardBg->GetGameObject().ActiveSelf());
    }
}

TEST_F(TowerTabs, InTheWaitingRoomTheChestsAreHidden) {
    // Has to come before the tab is made, because the rows settle the visibility of their chests
    // on creation.
    world.World().SetActiveScene(world.AddScene("Room"));
    MakePlayTab();
    // The floors are still listed in the waiting room, and the loop below would check nothing if
    // there were none.
    ASSERT_EQ(play->levelItemArray.size(), 3u);
    for (const auto& l : play->levelItemArray) {
        EXPECT_FALSE(l->rewardBtn->GetGameObject().ActiveSelf());
        EXPECT_FALSE(l->rewardBg->GetGameObject().ActiveSelf());
    }
}

TEST_F(TowerTabs, AMissingSeasonRowGivesATabWithoutRows) {
    // The tables hold season 1 only, so the lookup for 9 finds no row and the tab stays empty
    // instead of failing.
    store->mutableData().numOfPeriods = 9;
    MakePlayTab();
    EXPECT_TRUE(play->factorItemArray.empty());
    EXPECT_TRUE(play->levelItemArray.empty());
    EXPECT_TRUE(play->levelIdArray.empty());
}

TEST_F(TowerTabs, ChestsAreClaimedOnceThroughTheGameServer) {
    store->mutableData().numOfPeriods = 1;
    // Twelve floors complete the steps 5 and 10 but not 20, which gives two chests to claim and
    // one that is out of reach.
    RunTower("tower-room", 12);
    MakePlayTab();
    // The listening has to run before the states are asked for, or the answer would pass the tab
    // by.
    PlayShown(true);
    play->SendLevelTreasure();
    Exchanged();
    EXPECT_EQ(play->levelTreasureArray, (std::vector<int>{3001, 3002, 3003}));
    // Two floors reached: both glow.
    EXPECT_EQ(Floors(), (std::vector<std::string>{"5F ChestTreasure/chestRewardLIcon_0_1 glow Mat/gold x5 Mat/gem x10",
                                                  "10F ChestTreasure/chestRewardLIcon_3_1 glow Mat/gold x20",
                                                  "20F ChestTreasure/chestRewardLIcon_2_0 Mat/gem x50"}));
    // A floor not completed: a toast, nothing sent.
    Press(2);
    EXPECT_TRUE(Sent<net::C2S_TowerOpenTreasure>().empty());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"not done"}));
    Press(0);
    auto claims = Sent<net::C2S_TowerOpenTreasure>();
    // Ends the test if no claim was sent, since the first element is read next.
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]->levelOpenTreasure, 3001);
    EXPECT_EQ(claims[0]->uid.value_or(""), "me");
    Exchanged();
    // The server answers with the states of all chests: 2 for the one just claimed, 1 for the one
    // still waiting and 0 for the floor not reached.
    EXPECT_EQ(play->levelAllTreasureOpenArray, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Floors()[0], "5F ChestTreasure/chestRewardLIcon_0_2 Mat/gold x5 Mat/gem x10");
    EXPECT_EQ(Floors()[1], "10F ChestTreasure/chestRewardLIcon_3_1 glow Mat/gold x20");
    // Claimed: a toast and nothing sent.
    Press(0);
    EXPECT_EQ(Sent<net::C2S_TowerOpenTreasure>().size(), 1u);
    EXPECT_EQ(Toasts().back(), "claimed");
    // The server refuses a second claim and one for an unfinished floor; the refusals change no row.
    const std::vector<std::string> before = Floors();
    // Sent past the tab, whose own checks would stop both claims, so that the server's refusal is
    // what gets tested.
    for (int treasure : {3001, 3003}) {
        net::C2S_TowerOpenTreasure again;
        again.uid = std::string("me");
        again.levelOpenTreasure = treasure;
        store->net().SendMessage(again, false);
    }
    Exchanged();
    EXPECT_EQ(Floors(), before);
    EXPECT_EQ(play->levelAllTreasureOpenArray, (std::vector<int>{2, 1, 0}));
}

TEST_F(TowerTabs, RepliesOtherThanSuccessOrWhileHiddenAreDropped) {
    MakePlayTab();
    PlayShown(true);
    const std::vector<std::string> before = Floors();
    net::S2C_TowerLeveTreasure failed;
    // The states in this reply would light all three chests, so unchanged rows prove that the code
    // is looked at first.
    failed.rtCode = 4001;
    failed.levelTreasureIsOpenArray = std::vector<int32_t>{1, 1, 1};
    Deliver(failed);
    net::S2C_TowerOpenTreasure refused;
    refused.rtCode = 4033;
    refused.levelAllTreasureOpenArray = std::vector<int32_t>{1, 1, 1};
    // The refusal sets only two fields, and the remaining records are filled in before it is
    // delivered.
    gameserver::FillAbsentRecords(refused);
    Deliver(refused);
    Settle();
    EXPECT_EQ(Floors(), before);
    // Hiding the panel drops the listenings, so even a successful reply no longer reaches the
    // rows.
    PlayShown(false);
    net::S2C_TowerLeveTreasure ok;
    ok.rtCode = 2001;
    ok.levelTreasureIsOpenArray = std::vector<int32_t>{1, 1, 1};
    Deliver(ok);
    Settle();
    EXPECT_EQ(Floors(), before);
    // A shorter state array fills only the rows it covers.
    PlayShown(true);
    // One state for three floors: the first chest starts to glow, and the second has to keep the
    // look it had before.
    ok.levelTreasureIsOpenArray = std::vector<int32_t>{1};
    Deliver(ok);
    Settle();
    EXPECT_EQ(Floors()[0], "5F ChestTreasure/chestRewardLIcon_0_1 glow Mat/gold x5 Mat/gem x10");
    EXPECT_EQ(Floors()[1], before[1]);
}

}  // namespace
}  // namespace ui::test
