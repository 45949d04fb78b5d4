// The in-level card activation popup between two peers: player 1 activates a card of his deck
// from his popup (the "9_" message of his input record), player 2 forges activations of a card
// outside his deck and of an unknown id; both peers give player 1's card on the same tick, ignore
// the forged ones alike and keep equal checksums. The popup's count falls when the local
// character has received the card.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/account/JoinSteps.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/InputMessages.h"
#include "battle/input/PcInputDevice.h"
#include "battle/level/LevelPeers.h"
#include "battle/match/MatchTestSupport.h"
#include "config/CardComboSearch.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "net/NetSystemManager.h"
#include "platform/tween/TweenManager.h"
#include "player/store/UserDataManager.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "ui/cards/CardActivation.h"
#include "ui/cards/CardRunServices.h"
#include "ui/cards/CardViews.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using battle::level::test::Peer;
using cards::NewCardActivationNotification;

// (tick, holder, card) of a card package given.
using Given = std::tuple<int, int, std::string>;

class CardActivationPeers : public battle::level::test::LevelPeers, public battle::InputServices {
protected:
    // LevelServices: each player's deck; the package given is recorded, and on player 1's own
    // peer confirmed to his popup.
    std::optional<std::vector<int>> NewCardPackage(int playerId) override {
        if (published) {
            // As the run reads a deck the client published: the running peer's room data.
            const match::RoomCustomDataManager& room = Current() == &a ? roomA : roomB;
            const auto it = room.playerNewCardPackageDic.find(playerId);
            if (it == room.playerNewCardPackageDic.end() || !it->second) return std::nullopt;
            return std::vector<int>(it->second->begin(), it->second->end());
        }
        std::vector<int> rows;
        for (const char* id : playerId == 1 ? std::vector<const char*>{"Fire_Card1", "Ice_Card1", "Guard_Card1"}
                                            : std::vector<const char*>{"Speed_Card1"}) {
            rows.push_back(config::CardConfig::Current().TryGetListIndex(id));
        }
        return rows;
    }
    bool CheckNeedSerialize(int) override { return true; }
    void PickUpCardPackage(battle::PropertyHolder& holder, const config::CardConfigRow& row) override {
        given[Current()].emplace_back(sim::TandemManager::Ticks(), holder.index, row.ID);
        if (Current() == &a && holder.index == 1 && NewCardActivationNotification::Instance) {
            NewCardActivationNotification::Instance->OnActiveViewClose(&holder);
        }
    }

    // InputServices: each player's device on his own peer; activations to the running peer's level.
    battle::IInputDevice* Device() override { return Current() == &a ? &deviceA : &deviceB; }
    battle::PlayerConnection InitialConnection(int) override { return battle::PlayerConnection::Normal; }
    std::string PlayerAITree(int) override { return ""; }
    int SmallestActivePlayerId() override { return 1; }
    void PlayerEquipmentManagerCardPackage(battle::PropertyHolder& holder, const std::string& id) override {
        Current()->triggers->PlayerEquipmentManagerCardPackage(holder.index, id);
    }

    void SetUp() override {
        RegisterUIComponents();
        UINotificationUtil::ResetForTesting();
        dataDir_ = std::filesystem::temp_directory_path() / ("ui_card_activation_" + std::to_string(::getpid()));
        ASSERT_TRUE(InstallTestBundles(world, dataDir_)) << "no bundles in " << tree_paths::ContentDir();
        RegisterCommonPopups();
        cards::RegisterCardPanels();
        LevelPeers::SetUp();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
        battle::test::LoadSample<config::NewCardPackageConfig>("NewCardPackageConfig");
        config::ConfigHelper::ResetForTesting();
        battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
        battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
        config::ConfigHelper::Init();
        InputServices::Set(this);
        cards::CardRunServices& s = cards::CardRunServices::Get();
        s.deck = [] { return std::vector<std::string>{"Fire_Card1", "Ice_Card1", "Guard_Card1"}; };
        s.localEquipment = [] { return nullptr; };
        s.device = [this] { return &deviceA; };
        s.sceneName = [] { return std::string("LevelA"); };
        s.pauseSinglePlayer = [this](bool stop) { pauses.push_back(stop); };
        s.tick = [this] { return Ticks(); };
        finishHero = [](engine::GameObject& o) { o.AddComponent<battle::BaseInputController>(); };
        Start([](Peer&, engine::Scene&) {});
        a.manager->Activate();
        a.Hero(1)->GetGameObject().GetComponent<battle::BaseInputController>()->deviceOverride = &deviceA;
        b.manager->Activate();
        b.Hero(2)->GetGameObject().GetComponent<battle::BaseInputController>()->deviceOverride = &deviceB;
    }
    void TearDown() override {
        cards::CardRunServices::Reset();
        config::ConfigHelper::ResetForTesting();
        InputServices::Set(nullptr);
        LevelPeers::TearDown();
        UINotificationUtil::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    void RunWithPopups(int ticks) {
        RunTo(ticks);
        for (int i = 0; i < 3; ++i) {
            engine::TweenManager::Default().Update(0.5f);
            world.Frame();
        }
    }
    int Ticks() { return a.manager->Lockstep()->Ticks(); }
    static UIDriver Popup() { return UIDriver::ForPopup(NewCardActivationNotification::kPath); }
    static NewCardActivationNotification& Panel() {
        return *UINotificationUtil::Cached(NewCardActivationNotification::kPath)->DataAs<NewCardActivationNotification>();
    }

    // Each player's client joins the room with its account and publishes itself; the room
    // server hands every write to both peers' room data.
    void PublishAccounts(player::UserDataManager& one, player::UserDataManager& two) {
        published = true;
        roomA.SetLink(&linkA);
        roomB.SetLink(&linkB);
        linkA.localId = 1;
        linkB.localId = 2;
        for (auto [store, room, link, other] :
             {std::tuple{&one, &roomA, &linkA, &roomB}, std::tuple{&two, &roomB, &linkB, &roomA}}) {
            auto hero = std::make_shared<player::MyRoleData>();
            hero->role = std::string("BloodMage");
            link->writes.clear();
            app::PublishLocalPlayer(*room, *store, hero, false, "猎人");
            for (const auto& write : link->writes) other->OnNuvonCustomRoomPropertiesChanged(write, 0);
        }
    }

    battle::PcInputDevice deviceA, deviceB;
    bool published = false;
    match::RoomCustomDataManager roomA, roomB;
    match::test::FakeRoomLink linkA{roomA}, linkB{roomB};
    std::map<Peer*, std::vector<Given>> given;
    std::vector<bool> pauses;

private:
    std::filesystem::path dataDir_;
};

TEST_F(CardActivationPeers, AnActivationFromThePopupIsGivenOnBothPeersOnTheSameTick) {
    RunWithPopups(10);
    cards::ShowNewCardActivationNotification(1);
    RunWithPopups(12);
    ASSERT_TRUE(UINotificationUtil::Cached(NewCardActivationNotification::kPath)->IsVisible());
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "a single-player run pauses under it";
    // The deck forms the fire-ice combo (needs 2); the fire-guard combo needs 3 of its two cards.
    EXPECT_EQ(Panel().combinationcards(), std::vector<std::string>{"Combo_FireIce"});
    EXPECT_EQ(Panel().AllDetailDic().at("Combo_FireIce"), (std::vector<std::string>{"Fire_Card1", "Ice_Card1"}));
    EXPECT_EQ(Popup().ReadText("CardNum"), "1");
    // One combo row of 150 and three cards: one row of 85 and 120.
    EXPECT_EQ(Panel().contentHeight(), 150.0f + 85.0f + 120.0f);
    // The first card not activated is selected, with the activate button.
    EXPECT_EQ(Panel().shownCardId(), "Fire_Card1");
    EXPECT_TRUE(Popup().State("CardData/ActivateBtn").active);

    Popup().Click("CardData/ActivateBtn");
    EXPECT_FALSE(UINotificationUtil::Cached(NewCardActivationNotification::kPath)->IsVisible()) << "the button closes the popup";
    EXPECT_EQ(Panel().CanActivationNum(), 1) << "only a received card lowers the count";
    RunWithPopups(Ticks() + 10);

    ASSERT_EQ(given[&a].size(), 1u);
    EXPECT_EQ(std::get<1>(given[&a][0]), 1);
    EXPECT_EQ(std::get<2>(given[&a][0]), "Fire_Card1");
    EXPECT_EQ(given[&a], given[&b]) << "the same card on the same tick";
    EXPECT_EQ(a.manager->Lockstep()->GetChecksumForSyncedInfo(), b.manager->Lockstep()->GetChecksumForSyncedInfo());
    EXPECT_EQ(Panel().CanActivationNum(), 0);
    EXPECT_EQ(Popup().ReadText("CardNum"), "0");
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

// The decks of a run are the players' worn pages as their clients published them on joining:
// player 1 wears his second page, and activates its first card from his popup; both peers give it
// on the same tick.
TEST_F(CardActivationPeers, ACardOfTheWornPagePublishedOnJoiningIsActivatedOnBothPeers) {
    auto card = [](const char* id, int level) {
        auto c = std::make_shared<net::NewCardData>();
        c->newCardPackageConfig = std::string(id);
        c->level = level;
        return c;
    };
    auto page = [](std::vector<std::string> ids, bool worn) {
        auto p = std::make_shared<net::NewCardPageData>();
        p->newCardPackageConfig.emplace();
        for (auto& id : ids) p->newCardPackageConfig->push_back(id);
        p->isWear = worn;
        return p;
    };
    net::NetSystemManager net;
    player::UserDataManager one{net}, two{net};
    one.data().newCardPackageData->SetProtocol(
        net::RecordArray<net::NewCardData>{std::vector{card("Ice_Card1", 0), card("Guard_Card1", 0), card("Speed_Card1", 0)}},
        net::RecordArray<net::NewCardPageData>{std::vector{page({"Speed_Card1"}, false), page({"Ice_Card1", "Guard_Card1"}, true)}});
    two.data().newCardPackageData->SetProtocol(
        net::RecordArray<net::NewCardData>{std::vector{card("Speed_Card1", 0)}},
        net::RecordArray<net::NewCardPageData>{std::vector{page({"Speed_Card1"}, true)}});
    PublishAccounts(one, two);
    const auto& cards = config::CardConfig::Current();
    for (const match::RoomCustomDataManager* room : {&roomA, &roomB}) {
        EXPECT_EQ(*room->playerNewCardPackageDic.at(1),
                  (std::vector<int32_t>{cards.TryGetListIndex("Ice_Card1"), cards.TryGetListIndex("Guard_Card1")}));
        EXPECT_EQ(*room->playerNewCardPackageDic.at(2), std::vector<int32_t>{cards.TryGetListIndex("Speed_Card1")});
        EXPECT_EQ(*room->editorCustomSettingDic.at(static_cast<int32_t>(match::EditorCustomSetting::NewCardPackge)),
                  std::vector<uint8_t>{1});
    }
    cards::CardRunServices::Get().deck = [this] {
        return config::CardIdsAtPositions(*roomA.playerNewCardPackageDic.at(1), "the run's deck");
    };

    RunWithPopups(10);
    cards::ShowNewCardActivationNotification(1);
    RunWithPopups(12);
    ASSERT_TRUE(UINotificationUtil::Cached(NewCardActivationNotification::kPath)->IsVisible());
    EXPECT_EQ(Panel().shownCardId(), "Ice_Card1") << "the worn page's first card";
    Popup().Click("CardData/ActivateBtn");
    RunWithPopups(Ticks() + 10);
    ASSERT_EQ(given[&a].size(), 1u);
    EXPECT_EQ(given[&a][0], (Given{std::get<0>(given[&a][0]), 1, "Ice_Card1"}));
    EXPECT_EQ(given[&a], given[&b]) << "the same card on the same tick";
    EXPECT_EQ(a.manager->Lockstep()->GetChecksumForSyncedInfo(), b.manager->Lockstep()->GetChecksumForSyncedInfo());

    // A card of a page the player does not wear is not his to activate, on either peer.
    deviceA.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::EquipmentManagerCardPackage, "Speed_Card1"));
    RunWithPopups(Ticks() + 5);
    EXPECT_EQ(given[&a].size(), 1u);
    EXPECT_EQ(given[&a], given[&b]);
    EXPECT_EQ(a.manager->Lockstep()->GetChecksumForSyncedInfo(), b.manager->Lockstep()->GetChecksumForSyncedInfo());
}

// Forged activations in player 2's record: a card of player 1's deck that is not in his own, and
// an id no table knows. Neither is given on either peer; a real one of his deck still is.
TEST_F(CardActivationPeers, ForgedActivationsAreIgnoredOnBothPeers) {
    RunWithPopups(10);
    for (const char* forged : {"Fire_Card1", "No_Such_Card", ""}) {
        deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::EquipmentManagerCardPackage, forged));
        RunWithPopups(Ticks() + 5);
    }
    EXPECT_TRUE(given[&a].empty());
    EXPECT_TRUE(given[&b].empty());
    EXPECT_EQ(a.manager->Lockstep()->GetChecksumForSyncedInfo(), b.manager->Lockstep()->GetChecksumForSyncedInfo());
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::EquipmentManagerCardPackage, "Speed_Card1"));
    RunWithPopups(Ticks() + 5);
    ASSERT_EQ(given[&a].size(), 1u);
    EXPECT_EQ(std::get<1>(given[&a][0]), 2);
    EXPECT_EQ(given[&a], given[&b]);
    EXPECT_EQ(a.manager->Lockstep()->GetChecksumForSyncedInfo(), b.manager->Lockstep()->GetChecksumForSyncedInfo());
}

// A package chosen from a dream bottle is known on every peer from the synced choice: its card is
// given even before the chooser's new deck reaches the room.
TEST_F(CardActivationPeers, ADreamBottlesChosenPackageMayBeActivatedAtOnce) {
    RunWithPopups(10);
    for (Peer* p : {&a, &b}) p->triggers->dreamChosenPackages[2] = {"Ice_Card"};
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::EquipmentManagerCardPackage, "Ice_Card1"));
    RunWithPopups(Ticks() + 5);
    ASSERT_EQ(given[&a].size(), 1u);
    EXPECT_EQ(std::get<2>(given[&a][0]), "Ice_Card1");
    EXPECT_EQ(given[&a], given[&b]);
    EXPECT_EQ(a.manager->Lockstep()->GetChecksumForSyncedInfo(), b.manager->Lockstep()->GetChecksumForSyncedInfo());
}

// With no activation left nothing blinks or offers the button, and the button sends nothing.
TEST_F(CardActivationPeers, ACountOfZeroOffersNoActivation) {
    RunWithPopups(10);
    cards::ShowNewCardActivationNotification(0);
    RunWithPopups(12);
    EXPECT_EQ(Panel().shownCardId(), "Fire_Card1");
    EXPECT_FALSE(Popup().State("CardData/ActivateBtn").active);
    EXPECT_EQ(Popup().ReadText("CardData/cardaction"), "未激活");
    Panel().OnClickActivateBtn();
    EXPECT_LE(deviceA.PendingOtherMessageTick(), 0) << "nothing sent";
    RunWithPopups(Ticks() + 5);
    EXPECT_TRUE(given[&a].empty());
}

}  // namespace
}  // namespace ui::test
