// The card package box against an in-process game server reading the very rows the client shows:
// owned packages first with their levels, the cards of each level with the levels that change
// them, the step buttons through a slot's versions; an unlock and a level-up priced and granted
// by the server, booked once by the store and revealed (the package, then only the new or
// replaced cards); a refusal by the server changing nothing; the lock toast before the card box
// is unlocked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/ConfigRegistry.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/ui/Popup.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "ui/cards/CardMagicBox.h"
#include "ui/cards/CardViews.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/common/Notifications.h"
#include "ui/framework/UIDriver.h"
#include "ui/widgets/ListComponents.h"
#include "ui/widgets/Widgets.h"
#include "platform/ui/RecyclingList.h"

namespace ui::test {
namespace {

using cards::CardMagicBoxNotification;

constexpr int kCrystal = 4;

// Builds the cells of one package level: its cards joined by semicolons in slot order, and its
// price as text. The position counts, since a later level replaces a card by putting another in
// the same place, as A2 does for A1.
Cells Package(const std::string& cards, int price, const std::string& name = "") {
    return {{"CardConfig", cards}, {"MoneyType", std::to_string(kCrystal)}, {"MoneyNum", std::to_string(price)},
            {"Sprite", "CardMagicBox/on"}, {"DisactiveSprite", "CardMagicBox/off"}, {"Name_I2Localize", name}};
}

// The shared tables name the packages k1 (base) and k2 (random). k1: A1 B1 for 100, then A2 B1 C1
// for 200, then A2 B1 C1 D1 E1 for 300. k2: I1, one level.
const Rows kPackages = {{"k1", Package("A1;B1", 100, "Fire_Name")}, {"k11", Package("A2;B1;C1", 200)},
                        {"k12", Package("A2;B1;C1;D1;E1", 300)}, {"k2", Package("I1", 50)}};

// A game server and a client store joined by a recording transport. The server answers when a test
// runs an exchange, so a test can compare both sides after a reply, or change the server's balance
// without the client knowing.
class CardMagicBox : public CommonPopupWorld {
protected:
    // The order matters: the rows are in the folder before the server is built on it, and the
    // account and its package exist before the login that brings them to the client.
    void SetUp() override {
        CommonPopupWorld::SetUp();
        cards::RegisterCardPanels();
        Rows cardRows;
        for (const char* id : {"A1", "A2", "B1", "C1", "D1", "E1", "I1", "k1"}) {
            // Ids starting with A get rarity 3, the others 2. The level-up test reads the cards
            // back from the reveal as 2 for A2 and 1 for C1, so a revealed card's rarity is one
            // lower than its table value.
            cardRows.push_back({id, {{"Name_I2Localize", std::string(id) + "_Name"}, {"CardRarity", id[0] == 'A' ? "3" : "2"}}});
        }
        Both("CardConfig", cardRows);
        Both("CardPackageConfig", kPackages);
        ServerOnly("BaseSettingConfig", {{"BaseCardPackage", {{"Value2", "k1"}}}, {"BaseRandomCardPackage", {{"Value2", "k2"}}}});
        Rows unlocks;
        // Keys run from 100 to 114, so position and key differ: the fifteenth row is at position
        // 14 under key 114. A lookup that took 14 as a key would find nothing.
        for (int i = 0; i < 15; ++i) {
            const std::string key = std::to_string(100 + i);
            unlocks.push_back({key, {{"Name_I2Localize", "unlock_" + key}, {"NOKIntroduce_I2Localize", "why_" + key}}});
        }
        tables->Table("UnlockItemConfig", unlocks);
        tables->Load();
        gameserver::GameServerSettings settings;
        settings.configDirectory = folder.Path().string();
        game = std::make_unique<gameserver::GameServer>(settings);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        // 250 covers the unlock at 100 but then leaves 150, which is short of the 200 for the next
        // level; the purchase test needs both outcomes.
        a.crystal = 250;
        ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
        gameserver::CardRecords(game->store()).SetPackageLevel("me", "k2", 0);
        store = LoggedIn();
        store->mutableData().unlockItemSet.insert(14);
        // The UI is given a plain pointer to this store, so TearDown has to point it elsewhere
        // before the store is freed.
        UIUtils::SetAccount(store.get());
    }
    void TearDown() override {
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        // One frame passes while the store still exists, so whatever the destroyed popups do on
        // their way out finds a live account.
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        CommonPopupWorld::TearDown();
    }
    // The rows go to the client's tables and, as the same text, to the game server's folder.
    void Both(std::string_view table, const Rows& rows) {
        tables->Table(table, rows);
        ServerOnly(table, rows);
    }
    void ServerOnly(std::string_view table, const Rows& rows) {
        WriteServerRows(folder.Path(), table, rows);
    }
    // Makes a fresh store and fills it from the server's login answer, so its contents show what
    // the server has kept for the player.
    std::unique_ptr<player::UserDataManager> LoggedIn() {
        tables->net.Init(transport);
        player::UserDataServices s = ConnectedPlayerServices();
        auto made = std::make_unique<player::UserDataManager>(tables->net, std::move(s));
        ReceiveRelogin(*game, transport, ++logins, made.get());
        return made;
    }
    void Exchange() {
        AnswerRequests(transport, *game, answered);
    }
    CardMagicBoxNotification& Open() {
        cards::ShowCardMagicBoxNotification(store->data().packageDataList);
        Run(1.0f);
        return Panel<CardMagicBoxNotification>(std::string(CardMagicBoxNotification::kPath));
    }
    static UIDriver Box() { return UIDriver::ForPopup(CardMagicBoxNotification::kPath); }
    static std::string Card(const std::string& rest) { return "Background/Card/" + rest; }
    // The shown cell of a slot in the card grid.
    engine::GameObject& Cell(int slot) {
        auto* list = Box().Get("Background/CardScroll").GetComponent<engine::RecyclingList>();
        if (list == nullptr) throw std::runtime_error("the card grid has no list");
        const auto line = list->VisibleCells().find(slot / CardMagicBoxNotification::kNumInOneLine);
        if (line == list->VisibleCells().end() || !line->second) throw std::runtime_error("slot " + std::to_string(slot) + " is not shown");
        engine::GameObject* cell = line->second->GetComponent<GridLayoutGroupInit>()->GetItem(slot % CardMagicBoxNotification::kNumInOneLine);
        if (cell == nullptr) throw std::runtime_error("no cell for slot " + std::to_string(slot));
        return *cell;
    }
    static std::string CellText(engine::GameObject& cell, const char* child) { return cell.Find(child)->GetComponent<engine::Text>()->text; }
    // The steps need this order: the confirm popup must be open before the click, the click makes
    // the request, the exchange has the server answer it, and the last half second lets the reveal
    // come up.
    void Confirm() {
        Settle();
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
        Exchange();
        Run(0.5f);
    }
    int ServerCrystal() { return static_cast<int>(gameserver::PlayerLedger(game->store()).Balance("me", kCrystal)); }
    std::map<std::string, int> ServerPackages() { return gameserver::CardRecords(game->store()).Packages("me"); }
    std::map<std::string, int> ClientPackages() const {
        std::map<std::string, int> out;
        for (const auto& p : store->data().packageDataList) out[p->cardPackage.value_or("")] = p->level;
        return out;
    }
    // One text per revealed row, as type, id and rarity in the order shown: 4:k1:2 is the package
    // k1, 5:A2:2 the card A2.
    std::vector<std::string> Revealed() {
        std::vector<std::string> out;
        for (const auto& r : Panel<OpenTreasureNotification>(UINotificationUtil::OpenTreasureNotification).itemRows()) {
            out.push_back(std::to_string(r->Type) + ":" + r->itemId + ":" + std::to_string(r->Rarity));
        }
        return out;
    }

    testcommon::TempFolder folder{"card-box-rows"};
    std::unique_ptr<gameserver::GameServer> game;
    net::testing::RecordingRoomTransport transport;
    std::unique_ptr<player::UserDataManager> store;
    std::size_t answered = 0;
    int logins = 0;
};

TEST_F(CardMagicBox, OwnedPackagesComeFirstAndEachSlotShowsTheLevelThatChangesIt) {
    CardMagicBoxNotification& box = Open();
    ASSERT_EQ(box.dataList().size(), 2u);
    EXPECT_EQ(box.dataList()[0]->cardPackageId, "k2") << "owned, before the base package";
    EXPECT_EQ(box.dataList()[1]->cardPackageId, "k1");
    // The levels run parallel to the data list: k2 is owned at level 0, and k1 has -1 because it
    // is not owned. Levels count from 0 but are shown from 1, so level 0 reads Lv 1.
    EXPECT_EQ(box.packageLevelList(), (std::vector<int>{0, -1}));
    UIDriver d = Box();
    EXPECT_EQ(d.ReadText("Background/Crystal"), "250");
    // k2 at its only level: no level-up.
    EXPECT_EQ(d.ReadText("Background/BoxLevel"), "Lv 1");
    EXPECT_FALSE(d.State(Card("LevelUpBtn")).active);

    // k1 fills five slots at its last level, so its first level is padded: A1, B1 and three empty
    // ones. Level 1 gives A2, B1 and C1, and level 2 adds D1 and E1.
    box.OnBoxItemClick(1);
    Run(0.2f);
    EXPECT_FALSE(d.State("Background/BoxLevel").active) << "k1 is not owned";
    EXPECT_TRUE(d.State(Card("LevelUpBtn")).active);
    EXPECT_EQ(d.ReadText(Card("LevelUpBtn/Text")), "解锁流派");
    EXPECT_EQ(d.ReadText(Card("LevelUpBtn/Cost")), "100");
    EXPECT_TRUE(d.State(Card("LevelUpBtn/RedDot")).active) << "250 crystal pays for it";
    EXPECT_EQ(box.clickSound(), CardMagicBoxNotification::kNormalSound);
    // Five slots at level 0 (three padded empty): two lines.
    EXPECT_EQ(CellText(Cell(0), "Name"), "Config/CardConfig/A1_Name");
    EXPECT_EQ(CellText(Cell(0), "State"), "可升级") << "A1 becomes A2 at level 1";
    EXPECT_FALSE(Cell(1).Find("State")->ActiveSelf()) << "B1 never changes";
    EXPECT_EQ(CellText(Cell(2), "Name"), "未知卡牌");
    // C1 takes slot 2 at level 1, shown as Lv2; E1 takes slot 4 at level 2, shown as Lv3.
    EXPECT_EQ(CellText(Cell(2), "State"), "Lv2解锁");
    // The empty slot's card image draws nothing over its locked frame; a card's draws.
    EXPECT_FALSE(Cell(2).Find("CardImage")->GetComponent<engine::Image>()->Enabled());
    EXPECT_TRUE(Cell(0).Find("CardImage")->GetComponent<engine::Image>()->Enabled());
    EXPECT_EQ(CellText(Cell(4), "State"), "Lv3解锁");
}

TEST_F(CardMagicBox, TheStepButtonsWalkTheVersionsOfASlotAndAnEmptySlotNamesTheLevelThatFillsIt) {
    CardMagicBoxNotification& box = Open();
    box.OnBoxItemClick(1);
    UIDriver d = Box();
    EXPECT_EQ(d.ReadText(Card("Name")), "Config/CardConfig/A1_Name");
    EXPECT_TRUE(d.State(Card("State")).active) << "level 0 is the level shown for a package not owned";
    EXPECT_TRUE(d.State(Card("RightBtn")).active);
    EXPECT_FALSE(d.State(Card("LeftBtn")).active);
    d.Click(Card("RightBtn"));
    // The steps go over the different cards of a slot: A2 fills levels 1 and 2, so one step from
    // A1 already reaches the last version.
    EXPECT_EQ(box.curCardLevelIndex(), 1);
    EXPECT_EQ(d.ReadText(Card("Name")), "Config/CardConfig/A2_Name");
    EXPECT_FALSE(d.State(Card("State")).active);
    EXPECT_TRUE(d.State(Card("Unlock")).active);
    EXPECT_FALSE(d.State(Card("RightBtn")).active) << "A2 stays to the last level";
    ASSERT_TRUE(d.State(Card("LeftBtn")).active);
    d.Click(Card("LeftBtn"));
    EXPECT_EQ(box.curCardLevelIndex(), 0);

    // Slot 3 is empty until D1 arrives at level 2. Its name and rarity stay unknown and no step
    // leads to the later card, so the view does not give it away.
    box.OnCardItemClick(3);
    EXPECT_EQ(d.ReadText(Card("Name")), "未知卡牌");
    EXPECT_EQ(d.ReadText(Card("Rarity")), "未知品质");
    EXPECT_TRUE(d.State(Card("Unlock")).active);
    EXPECT_FALSE(d.State(Card("RightBtn")).active);
    EXPECT_FALSE(d.State(Card("LeftBtn")).active);
    // B1 is the same at every level: no steps.
    box.OnCardItemClick(1);
    EXPECT_FALSE(d.State(Card("RightBtn")).active);
    EXPECT_FALSE(d.State(Card("LeftBtn")).active);
}

TEST_F(CardMagicBox, AnUnlockAndALevelUpArePricedByTheServerBookedOnceAndReveal) {
    CardMagicBoxNotification& box = Open();
    box.OnBoxItemClick(1);
    Box().Click(Card("LevelUpBtn"));
    Confirm();
    // 250 less the price of 100. The client must land on the same 150; booking the purchase twice
    // would show 50.
    EXPECT_EQ(ServerCrystal(), 150);
    EXPECT_EQ(store->data().crystal, 150);
    EXPECT_EQ(ServerPackages(), (std::map<std::string, int>{{"k1", 0}, {"k2", 0}}));
    EXPECT_EQ(ClientPackages(), ServerPackages());
    EXPECT_EQ(Revealed(), (std::vector<std::string>{"4:k1:2"})) << "an unlock reveals the package";
    EXPECT_EQ(Box().ReadText("Background/Crystal"), "150");
    EXPECT_EQ(box.packageLevelList(), (std::vector<int>{0, 0})) << "k2 was owned first";
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Run(0.5f);

    // Level 1 costs 200: short. The button greys, loses its dot, and still asks.
    ASSERT_EQ(box.dataList()[box.curCardBoxIndex()]->cardPackageId, "k1");
    EXPECT_EQ(Box().ReadText("Background/BoxLevel"), "Lv 1");
    EXPECT_FALSE(Box().State(Card("LevelUpBtn/RedDot")).active);
    EXPECT_EQ(box.clickSound(), CardMagicBoxNotification::kUnavailableSound);
    const std::size_t sent = transport.operations.size();
    box.OnLevelUpBtnClick();
    Settle();
    // The popup is confirmed by hand instead of through Confirm, since no request should be made
    // and there is nothing for the server to answer.
    UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
    EXPECT_EQ(transport.operations.size(), sent) << "the shortfall stops it before sending";

    ASSERT_TRUE(gameserver::PlayerLedger(game->store()).Add("me", kCrystal, 100));
    // The ledger call above raises only the server's balance, from 150 to 250. The client's own
    // copy is set to match; left at 150, it would stop the purchase before sending.
    store->SetCrystal(250);
    box.OnLevelUpBtnClick();
    Confirm();
    EXPECT_EQ(ServerCrystal(), 50);
    EXPECT_EQ(store->data().crystal, 50);
    EXPECT_EQ(ClientPackages(), (std::map<std::string, int>{{"k1", 1}, {"k2", 0}}));
    // Level 1 replaced A1 by A2 and added C1; B1 stayed.
    EXPECT_EQ(Revealed(), (std::vector<std::string>{"5:A2:2", "5:C1:1"}));

    // A second login shows that the charge is kept by the server: 250 less 200 is 50, in a store
    // that took no part in the purchase.
    auto again = LoggedIn();
    EXPECT_EQ(again->data().crystal, 50);
}

TEST_F(CardMagicBox, ALevelUpTheServerRefusesChangesNothing) {
    CardMagicBoxNotification& box = Open();
    box.OnBoxItemClick(1);
    // The server's balance fell behind the client's back.
    ASSERT_TRUE(gameserver::PlayerLedger(game->store()).Spend("me", {{kCrystal, 200}}));
    // The client still counts 250 and sees enough for the price of 100, so the request is sent;
    // the server has 250 less 200, which is 50, and refuses.
    Box().Click(Card("LevelUpBtn"));
    Confirm();
    EXPECT_EQ(ServerCrystal(), 50);
    EXPECT_EQ(store->data().crystal, 250) << "a refusal books nothing";
    EXPECT_EQ(ServerPackages(), (std::map<std::string, int>{{"k2", 0}}));
    EXPECT_EQ(ClientPackages(), ServerPackages());
    EXPECT_EQ(box.packageLevelList(), (std::vector<int>{0, -1}));
    // The reveal popup may not have been made at all, or may exist but be hidden; either way
    // nothing was revealed.
    engine::Popup* reveal = UINotificationUtil::Cached(UINotificationUtil::OpenTreasureNotification);
    EXPECT_TRUE(reveal == nullptr || !reveal->IsVisible());
}

TEST_F(CardMagicBox, BeforeTheCardBoxIsUnlockedTheOpenerShowsTheLockToast) {
    store->mutableData().unlockItemSet.erase(14);
    // The opener is called directly because Open goes on to fetch the panel, and here none is
    // made.
    cards::ShowCardMagicBoxNotification(store->data().packageDataList);
    EXPECT_EQ(UINotificationUtil::Cached(CardMagicBoxNotification::kPath), nullptr);
    engine::GameObject& layout = UIDriver::ForPopup(UINotificationUtil::ToastNotificationPath).Get("Layout");
    // The last child of the layout is the newest toast. Position 14 is the row under key 114, so
    // the toast must give that row's reason.
    EXPECT_EQ(layout.Child(layout.ChildCount() - 1).Find("Notification Title")->GetComponent<engine::Text>()->text,
              core::Utils::GetWhyUnlockItemLockStr(*config::UnlockItemConfig::Current().Get(114)))
        << "the unlock table's fifteenth row, by position";
}

}  // namespace
}  // namespace ui::test
