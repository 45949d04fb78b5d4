// The card shop's clear-card choice between two peers: the talking player's popup sends the
// choice once through his input record, and the card shop gives up the same cards on both
// peers; a cancel ends the talk on both without paying.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/BaseInputController.h"
#include "battle/input/PcInputDevice.h"
#include "battle/level/LevelPeers.h"
#include "battle/talk/HolderTalk.h"
#include "battle/talk/TalkTestSupport.h"
#include "config/tables/CardConfig.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/framework/PopupFixture.h"
#include "ui/common/Notifications.h"
#include "ui/common/Popups.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using battle::level::test::Peer;

// A hand of picked-up cards by id, as the equipment keeps them.
class ClearCardHand final : public battle::talk::ITalkEquipment {
public:
    std::string WeaponName() const override { return "Sword"; }
    int PickUpCardNum() const override { return static_cast<int>(cards.size()); }
    // p is an index into the hand and must be in range. Erasing moves the later cards down by one,
    // so an index taken before a removal may name another card after it.
    void ThrowPickUpCard(int p) override { cards.erase(cards.begin() + p); }
    // Gives the index of the first card with this id, or -1 when the hand has none; duplicates
    // after the first are not seen.
    int FindCard(const std::string& id) const override {
        auto it = std::find(cards.begin(), cards.end(), id);
        return it == cards.end() ? -1 : static_cast<int>(it - cards.begin());
    }
    void PickUpCard(const std::string& id) override { cards.push_back(id); }
    std::vector<std::string> PickUpCardIds() const override { return cards; }
    void ThrowCurrentWeapon() override {}
    void MixtureCard() override {}
    // The order matters: the popup lists the cards in this order, and the tests pick them by
    // position.
    std::vector<std::string> cards{"Card_1", "Fire_Card1", "Fire_Card2", "Fire_Card3"};
};

// The local player's panels on his own peer: the clear-card choice is the shared popup.
class PopupClearCardPanels final : public battle::talk::ITalkPanels {
public:
    void NewNpcTalk(battle::talk::ITalkCharacter&, battle::talk::NPCTalker&, const std::string&) override {}
    void NewPlayerTalk(battle::talk::ITalkCharacter&, battle::talk::NPCTalker*, const battle::talk::SelectItemData&) override {}
    void PlayerTalk(battle::talk::ITalkCharacter&, const std::vector<std::string>&, const std::vector<bool>&) override {
        ++offers;
    }
    void NewSelect(int) override {}
    void TalkBegin(int) override {}
    void TalkEnd(int) override { ++ends; }
    // The popup gets the ids in hand order, the number of cards to clear and the device its answer
    // goes to, so device must be set before the shop opens.
    void ShowClearCard(battle::talk::ITalkCharacter& player, int, int clearCardNum) override {
        Popups::ShowClearCardNotification(player.PickUpCardIds(), clearCardNum, device);
        ++shown;
    }
    void HideClearCard() override {
        Popups::HideClearCardNotification();
        ++hidden;
    }
    void OpenNotification(int, int) override {}
    // Not owned; MakeTalk points it at the fixture's device.
    battle::IInputDevice* device = nullptr;
    int offers = 0, shown = 0, hidden = 0, ends = 0;
};

// One peer's talk: its scene, the player's talk controller and the card shop's NPC.
struct PeerTalk {
    // Members are destroyed in reverse order, so the services, router, controller and npc go
    // before the player, hand, manager and scene they were built on. Keep that order when adding
    // members.
    talktest::Peer scene{5};
    // This manager is handed to the talk controller. It is separate from the Peer's own manager,
    // which the fixture activates before it works on a peer.
    battle::ai::BehaviorManager manager;
    ClearCardHand hand;
    std::unique_ptr<battle::talk::HolderTalkCharacter> player;
    talktest::Character npcBody{9, false};
    std::unique_ptr<battle::talk::NPCTalker> npc;
    std::unique_ptr<battle::talk::BaseTalkController> controller;
    battle::talk::TalkInputRouter router;
    std::unique_ptr<battle::talk::TalkInputServices> services;
    PopupClearCardPanels popupPanels;
    // Counts the free-form talk messages that reached this peer: 1 after a confirmed choice, 0
    // after a cancel.
    int otherMessages = 0;
};

// The fixture is also the input services for both peers. Calls carry no peer, so each is directed
// by Current(), the peer running at that moment.
class ClearCardPeers : public battle::level::test::LevelPeers, public battle::InputServices {
protected:
    // InputServices: the device is the person's on peer a; choices go to the running peer's talk.
    battle::IInputDevice* Device() override { return Current() == &a ? &device : nullptr; }
    battle::PlayerConnection InitialConnection(int) override { return battle::PlayerConnection::Normal; }
    std::string PlayerAITree(int) override { return ""; }
    int SmallestActivePlayerId() override { return 1; }
    void SetTalkSelect(battle::PropertyHolder& holder, int value) override { Talk().services->SetTalkSelect(holder, value); }
    // Counted before it is forwarded, so a message is seen even if the talk ignores it.
    void SetTalkOtherMessage(battle::PropertyHolder& holder, const std::string& data) override {
        ++Talk().otherMessages;
        Talk().services->SetTalkOtherMessage(holder, data);
    }

    void SetUp() override {
        RegisterUIComponents();
        UINotificationUtil::ResetForTesting();
        // The process id keeps test processes running at the same time from sharing, or deleting,
        // each other's bundle directory.
        dataDir_ = std::filesystem::temp_directory_path() / ("ui_clear_card_" + std::to_string(::getpid()));
        ASSERT_TRUE(InstallTestBundles(world, dataDir_)) << "no bundles in " << tree_paths::ContentDir();
        RegisterCommonPopups();
        // Being a function static, this is constructed once per process, however many tests run
        // SetUp.
        static talktest::Registered registered;
        LevelPeers::SetUp();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        InputServices::Set(this);
        // Set before Start because MakeTalk uses the hero's BaseInputController without a null
        // check.
        finishHero = [](engine::GameObject& o) { o.AddComponent<battle::BaseInputController>(); };
        Start([](Peer&, engine::Scene&) {});
        for (Peer* p : {&a, &b}) MakeTalk(*p);
    }
    void TearDown() override {
        // The router entry is dropped while the peers still exist, before LevelPeers::TearDown.
        // The id matches the one MakeTalk added.
        for (Peer* p : {&a, &b}) talks_[p].router.Remove(1);
        // The global pointer refers to this fixture, which is about to be destroyed.
        InputServices::Set(nullptr);
        LevelPeers::TearDown();
        UINotificationUtil::ResetForTesting();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dataDir_, ec);
    }

    void MakeTalk(Peer& p) {
        p.manager->Activate();
        PeerTalk& t = talks_[&p];
        battle::PropertyHolder* hero = p.Hero(1);
        ASSERT_NE(hero, nullptr);
        // The final checks measure against this amount: 80 after a confirmed choice, 100 after a
        // cancel.
        hero->moneyData.emplace().money = 100;
        // The person's device writes the records of his own hero.
        if (&p == &a) hero->GetGameObject().GetComponent<battle::BaseInputController>()->deviceOverride = &device;
        t.scene.cardShop = battle::talk::CardShopRow{{0}, {10}, 2};
        t.popupPanels.device = &device;
        t.scene.panelsOverride = &t.popupPanels;
        t.player = std::make_unique<battle::talk::HolderTalkCharacter>(*hero, &t.hand);
        // The tree is stored under "shop", the name SetTalkTree asks for below, so it is added
        // before the NPC is given its tree.
        t.scene.AddTree("shop", talktest::T("CardShopTalk", "cs", "\"StringcardShopConfig\":\"cs\"",
                                            talktest::Finish() + "," + talktest::Finish() + "," + talktest::Finish() +
                                                "," + talktest::Finish()));
        t.npc = std::make_unique<battle::talk::NPCTalker>(t.scene, &t.npcBody);
        t.npc->SetTalkTree("shop");
        t.controller = std::make_unique<battle::talk::BaseTalkController>(*t.player, t.scene, t.manager);
        // The key is the hero's id, 1, by which the router finds the controller for an incoming
        // choice.
        t.router.Add(1, *t.controller);
        t.services = std::make_unique<battle::talk::TalkInputServices>(t.router);
    }
    // operator[] would add an empty entry with null services for an unknown peer, so this is for
    // use after MakeTalk has filled both.
    PeerTalk& Talk() { return talks_[Current()]; }
    // Panels on the talking player's own peer only: the popup there, nothing on peer b.
    void EnterShop() {
        for (Peer* p : {&a, &b}) {
            p->manager->Activate();
            talks_[p].controller->AutoTalk(talks_[p].npc.get());
        }
    }
    // Lets the popup's animations play between lockstep rounds.
    void RunWithPopups(int ticks) {
        // The value goes straight to RunTo as the tick to reach; the tests pass rising values such
        // as 20, 21 and 40. Three steps of 0.5 s then give the tweens 1.5 s, with a world frame
        // after each.
        RunTo(ticks);
        for (int i = 0; i < 3; ++i) {
            engine::TweenManager::Default().Update(0.5f);
            world.Frame();
        }
    }
    // Child 0 of the content is skipped, so item 0 is child 1 and item 3 is child 4.
    engine::GameObject& Item(std::size_t i) {
        return UIDriver::ForPopup(UINotificationUtil::BaseSelectListNotificationPath)
            .Get("Background/Scroll View/Viewport/Content")
            .Child(i + 1);
    }

    // Used to emit onClick directly, which delivers a click even when the popup has already been
    // answered.
    static engine::Button& Button(std::string_view path) {
        return *UIDriver::ForPopup(UINotificationUtil::BaseSelectListNotificationPath).Get(path).GetComponent<engine::Button>();
    }

    // Both peers' panels point at this device, but just peer a's hero reads it, so peer b can
    // learn of a choice through the lockstep record alone.
    battle::PcInputDevice device;
    // std::map nodes stay put, which matters because the talk objects keep pointers and references
    // into their own PeerTalk.
    std::map<Peer*, PeerTalk> talks_;

private:
    std::filesystem::path dataDir_;
};

TEST_F(ClearCardPeers, AConfirmedChoiceReachesBothPeersOnceThroughTheRecord) {
    EnterShop();
    // The person takes the shop's first offer on his dialogue panel.
    device.SetUISelectKey(10, 0);
    RunWithPopups(20);
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::BaseSelectListNotificationPath);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->title->text, "选择你要清除的2张卡牌");
    EXPECT_EQ(Item(0).Find("Label")->GetComponent<engine::Text>()->text, "Config/CardConfig/Card_1_Name");
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::BaseSelectListNotificationPath);
    // The picks are made out of hand order: item 3 is Fire_Card3 and item 1 is Fire_Card1. Erasing
    // index 1 first would move Fire_Card3 down to 2 and leave index 3 past the end, so the result
    // checks that removal copes with shifting.
    Item(3).GetComponent<engine::Button>()->onClick.Emit();
    Item(1).GetComponent<engine::Button>()->onClick.Emit();
    d.Click("Background/ConfirmBtn");
    // RunTo alone advances the peers without playing the popup's tweens, so the late clicks below
    // arrive right after the answer.
    RunTo(21);
    // Later answers of the same opening (clicks still on their way) send nothing more.
    Button("Background/ConfirmBtn").onClick.Emit();
    Button("Background/CancelBtn").onClick.Emit();
    RunWithPopups(40);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        PeerTalk& t = talks_[p];
        // The confirm, the second confirm and the late cancel add up to one message on each peer.
        EXPECT_EQ(t.otherMessages, 1) << (p == &a ? "a" : "b");
        EXPECT_EQ(t.hand.cards, (std::vector<std::string>{"Card_1", "Fire_Card2"}));
        EXPECT_EQ(p->Hero(1)->money(), 80);
        EXPECT_FALSE(t.controller->isEnterTalk);
    }
    EXPECT_FALSE(popup->IsVisible()) << "the shop hides it as it applies the choice";
}

TEST_F(ClearCardPeers, ACancelEndsTheTalkOnBothPeersWithoutPaying) {
    EnterShop();
    device.SetUISelectKey(10, 0);
    RunWithPopups(20);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::BaseSelectListNotificationPath);
    // Two cards are picked first, so the cancel has a full selection to discard.
    Item(0).GetComponent<engine::Button>()->onClick.Emit();
    Item(1).GetComponent<engine::Button>()->onClick.Emit();
    d.Click("Background/CancelBtn");
    RunTo(21);
    Button("Background/ConfirmBtn").onClick.Emit();  // only the cancel is sent
    RunWithPopups(40);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        PeerTalk& t = talks_[p];
        // A cancel does not travel as this kind of message, so a count above 0 would mean the late
        // confirm got through.
        EXPECT_EQ(t.otherMessages, 0);
        EXPECT_EQ(t.hand.cards.size(), 4u);
        EXPECT_EQ(p->Hero(1)->money(), 100);
        EXPECT_FALSE(t.controller->isEnterTalk);
    }
}

}  // namespace
}  // namespace ui::test
