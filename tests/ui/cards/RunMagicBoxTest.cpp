// The in-level card magic box over the content's template: the run's deck with the cards the
// character holds, cards not held pulsing while activations are left (none in a dream drama
// level), the prologue's finger, the complete combos dimmed unless held, a combo lighting its
// member cards (an extra card as its origin), a card opening the single card view, the single
// card view's refresh and close, the pause, and deck entries the tables do not know left out.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/CharacterTestSupport.h"
#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/CardComboSearch.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/CardRewardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "ui/cards/CardActivation.h"
#include "ui/cards/CardRunServices.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/RunMagicBox.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"

namespace ui::test {
namespace {

using cards::NewCardMagicBoxNotification;
using BoxIds = std::vector<std::string>;

// The services the box asks for are lambdas over the fields below, so a test steers the box by
// changing deck or scene before Open and reads the outcome from the popup and from pauses.
class RunMagicBox : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();
        run::RegisterRunPanels();
        cards::RegisterCardPanels();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
        battle::test::LoadSample<config::NewCardTypeConfig>("NewCardTypeConfig");  // the single card view's back
        // Card_1 gets a package row of its own on top of the sample text, because a deck entry
        // without one is dropped from the box, as Fire_Card2 is in the deck entries test.
        config::NewCardPackageConfig::LoadInstance(battle::test::SampleTableText("NewCardPackageConfig") +
                                                   "Card_1$0$0$0$1$105$5$0$1001$CardBig/Card_1$$$\n");
        // The helper's state outlives a single test, so it is reset here and again in TearDown,
        // and Init runs only once the setting and package tables are loaded.
        config::ConfigHelper::ResetForTesting();
        battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
        battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
        config::ConfigHelper::Init();
        engine::GameObject& hero = world.World().CreateObject("Hero");
        equipment_ = &hero.AddComponent<battle::equipment::EquipmentManager>();
        // These are the cards in deck slots 1 and 3, the two slots the tests expect at full alpha.
        for (const char* id : {"Ice_Card1", "Card_1"}) Hold(id);
        // emplace gives the optional list a value, which the push_back through the arrow below
        // depends on.
        equipment_->holderCardComboList.emplace();
        auto combo = std::make_unique<battle::equipment::BaseCardCombo>();
        combo->Init(config::CardComboConfig::Current().Get("Combo_Guard"));
        equipment_->holderCardComboList->push_back(std::move(combo));
        cards::CardRunServices& s = cards::CardRunServices::Get();
        // The lambda runs whenever the box asks and returns a copy, so a deck assigned after SetUp
        // is the one the next opening sees.
        s.deck = [this] { return deck; };
        s.localEquipment = [this] { return equipment_; };
        s.sceneName = [this] { return scene; };
        s.pauseSinglePlayer = [this](bool stop) { pauses.push_back(stop); };
    }
    void TearDown() override {
        // The services hold lambdas that point at this fixture, so they are dropped before the
        // world and the fixture go away.
        cards::CardRunServices::Reset();
        config::ConfigHelper::ResetForTesting();
        BundlePopupWorld::TearDown();
    }
    // Needs equipment_ set and CardConfig loaded. The list is created by the first call, and only
    // the card's table row is filled in.
    void Hold(const char* id) {
        if (!equipment_->cardPackageList) equipment_->cardPackageList.emplace();
        auto card = std::make_unique<battle::equipment::BaseCard>();
        card->row = config::CardConfig::Current().Get(id);
        equipment_->cardPackageList->push_back(std::move(card));
    }
    // num is the count of activations asked for, and the box may show fewer: 3 asked in a dream
    // drama level shows 0.
    NewCardMagicBoxNotification& Open(int num) {
        cards::ShowNewCardMagicBoxNotification(num);
        Settle();
        return Box();
    }
    // Dereferences the cached popup without a check, so it may be called only after Open has
    // created it.
    static NewCardMagicBoxNotification& Box() {
        return *UINotificationUtil::Cached(NewCardMagicBoxNotification::kPath)->DataAs<NewCardMagicBoxNotification>();
    }
    static UIDriver Popup() { return UIDriver::ForPopup(NewCardMagicBoxNotification::kPath); }
    // Builds the path of a slot or of something inside it: Card(2) gives Cards/Grid/Card2 and
    // Card(2, "cardbg") gives Cards/Grid/Card2/cardbg.
    static std::string Card(int slot, const char* child = "") {
        return "Cards/Grid/Card" + std::to_string(slot) + (*child ? std::string("/") + child : std::string());
    }
    static float GroupAlpha(int slot) { return Popup().Get(Card(slot, "cardinfo")).GetComponent<engine::CanvasGroup>()->alpha; }
    // A combo is dimmed through its icon's colour, whereas a card fades through the canvas group
    // read by GroupAlpha.
    static float IconAlpha(int combo) {
        return Popup().Get("Combos/Combo" + std::to_string(combo) + "/Icon").GetComponent<engine::Graphic>()->color.a;
    }
    // The pulse is a tween, so its time is moved on by hand and a test can stop at a chosen point
    // of the fade.
    void Tween(float seconds) {
        engine::TweenManager::Default().Update(seconds);
        world.Frame();
    }

    // Slots 0, 2 and 4 are not held (the echo stands for the fire card).
    BoxIds deck = {"Fire_CardEcho", "Ice_Card1", "Guard_Card1", "Card_1", "Guard_Card1"};
    std::string scene = "LevelA";
    // One entry for each call of the pause service, in order: true stops the run and false lets it
    // go on. Comparing the whole list also catches a repeated call.
    std::vector<bool> pauses;
    // Not owned here: the component belongs to the Hero object that SetUp creates.
    battle::equipment::EquipmentManager* equipment_ = nullptr;
};

TEST_F(RunMagicBox, CardsNotHeldPulseWhileActivationsAreLeft) {
    struct Case {
        const char* scene;
        int num, shown;
        bool pulse, finger;
    };
    // The two prologue rows show that the finger needs both a prologue scene and an activation
    // left, and the last row that a dream drama level overrides the count passed in.
    const std::vector<Case> cases = {
        {"LevelA", 2, 2, true, false},
        {"prologueMap_001", 2, 2, true, true},
        {"prologueMap_001", 0, 0, false, false},
        {"DreamDramaMap_02", 3, 0, false, false},
    };
    for (const Case& c : cases) {
        scene = c.scene;
        NewCardMagicBoxNotification& box = Open(c.num);
        EXPECT_EQ(box.ActiveNum(), c.shown) << c.scene;
        EXPECT_EQ(Popup().ReadText("ActiveNum"), std::to_string(c.shown)) << c.scene;
        // Combos are matched on origin cards, so the echo in slot 0 is listed as Fire_Card1 here,
        // while CardList keeps the deck's own ids.
        EXPECT_EQ(box.ComboCardList(), (BoxIds{"Fire_Card1", "Ice_Card1", "Guard_Card1", "Card_1", "Guard_Card1"}));
        // 0.4 seconds lands partway through the fade, so a pulsing card must be strictly between
        // the resting alpha and 1, and neither end would pass.
        Tween(0.4f);
        for (int slot = 0; slot < 5; ++slot) {
            const bool held = slot == 1 || slot == 3;
            EXPECT_EQ(box.IsPulsing(slot), !held && c.pulse) << c.scene << " slot " << slot;
            if (held) {
                EXPECT_EQ(GroupAlpha(slot), 1.0f) << c.scene << " slot " << slot;
            } else if (c.pulse) {
                EXPECT_LT(GroupAlpha(slot), 1.0f) << c.scene << " slot " << slot << " fades";
                EXPECT_GT(GroupAlpha(slot), NewCardMagicBoxNotification::kNotHeldAlpha) << c.scene << " slot " << slot;
            } else {
                EXPECT_EQ(GroupAlpha(slot), NewCardMagicBoxNotification::kNotHeldAlpha) << c.scene << " slot " << slot;
            }
        }
        // Guard_Card1 is in the deck twice and each copy counts: slots 0, 2 and 4 make 3.
        ASSERT_EQ(box.cardListIndex().size(), 3u) << "the cards not held, in deck order";
        EXPECT_EQ(Popup().State("Finger").active, c.finger) << c.scene;
        if (c.finger) {
            // The finger is placed relative to slot 0, which in this deck is both the first card
            // and the first one not held.
            const engine::Vector2 first = Popup().Get(Card(0)).GetComponent<engine::RectTransform>()->anchoredPosition;
            const engine::Vector2 finger = Popup().Get("Finger").GetComponent<engine::RectTransform>()->anchoredPosition;
            EXPECT_EQ(finger.x, first.x - 320.0f);
            EXPECT_EQ(finger.y, first.y + 180.0f);
        }
        // The same popup serves every row, so it is closed here to let the next Open build from
        // the new scene and count.
        box.OnClickClose();
        Settle();
    }
}

TEST_F(RunMagicBox, CompleteCombosAreDimmedUnlessHeldAndLightTheirMembers) {
    NewCardMagicBoxNotification& box = Open(1);
    ASSERT_EQ(box.combinationcards(), (BoxIds{"Combo_FireIce", "Combo_FireGuard", "Combo_Guard"}));
    EXPECT_EQ(IconAlpha(0), 0.3f);
    EXPECT_EQ(IconAlpha(1), 0.3f);
    // Brightness follows the character's combo list and not the cards held: Guard_Card1 is not
    // held, yet its combo is at full alpha.
    EXPECT_EQ(IconAlpha(2), 1.0f) << "the character holds the guard combo";
    Popup().Click("Combos/Combo0");
    EXPECT_TRUE(Popup().State("Combos/Combo0/Light").active);
    EXPECT_FALSE(Popup().State("Combos/Combo1/Light").active);
    for (int slot = 0; slot < 5; ++slot) {
        // Combo_FireIce has Fire_Card1 and Ice_Card1 as members, and slot 0 lights although it
        // holds the echo, since the match is on the origin card.
        const bool member = slot == 0 || slot == 1;
        EXPECT_EQ(Popup().State(Card(slot, "cardbg/light")).active, member) << slot;
        EXPECT_EQ(Popup().State(Card(slot, "name")).active, member) << slot;
    }
    EXPECT_EQ(Popup().ReadText(Card(0, "name")), "Config/CardConfig/Fire_CardEcho_Name") << "named as itself";
    EXPECT_NE(UINotificationUtil::Cached(UINotificationUtil::CardTipsNotification), nullptr) << "the combo's tips";
    Popup().Click("Combos/Combo2");
    for (int slot = 0; slot < 5; ++slot) {
        // Combo_Guard covers slots 2 to 4 (Guard_Card1, Card_1, Guard_Card1). Slots 0 and 1 must
        // go dark again, so a new choice replaces the previous one.
        EXPECT_EQ(Popup().State(Card(slot, "cardbg/light")).active, slot >= 2) << slot;
    }
}

TEST_F(RunMagicBox, ACardOpensTheSingleCardViewWhichRefreshesAndClosesTheBox) {
    // A prologue scene, so that there is a finger for the click on a card to hide.
    scene = "prologueMap_001";
    NewCardMagicBoxNotification& box = Open(1);
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "a single-player run pauses under it";
    EXPECT_TRUE(Popup().State("Finger").active);
    Popup().Click(Card(2, "cardbg"));
    EXPECT_FALSE(Popup().State("Finger").active);
    engine::Popup* single = UINotificationUtil::Cached(cards::NewCardActiveNotification::kPath);
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->IsVisible());
    EXPECT_EQ(UIDriver::ForPopup(cards::NewCardActiveNotification::kPath).ReadText("NameText"), "Config/CardConfig/Guard_Card1_Name");
    // The activation took effect: the count falls to 0 and nothing pulses any more.
    cards::NewCardActiveNotification::onMagicBoxCount(0);
    EXPECT_EQ(Popup().ReadText("ActiveNum"), "0");
    for (int slot = 0; slot < 5; ++slot) EXPECT_FALSE(box.IsPulsing(slot)) << slot;
    // The pulse must not leave the card at some alpha in mid-fade: it goes back to exactly the
    // resting value, and the held card in slot 1 stays at 1.
    EXPECT_EQ(GroupAlpha(0), NewCardMagicBoxNotification::kNotHeldAlpha);
    EXPECT_EQ(GroupAlpha(1), 1.0f);
    // Activating closes the box; a second close before the next opening does nothing.
    cards::NewCardActiveNotification::closeMagicBox();
    Settle();
    EXPECT_FALSE(UINotificationUtil::Cached(NewCardMagicBoxNotification::kPath)->IsVisible());
    // Closing empties the list, which tells a closed box from one that is merely invisible.
    EXPECT_TRUE(box.CardList().empty());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    box.OnClickClose();
    Settle();
    // A close that ran its work twice would add a second false here and resume a run that
    // something else may have paused.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    // The count of an activation that took effect after the close rebuilds the hidden box.
    cards::NewCardActiveNotification::onMagicBoxCount(0);
    EXPECT_FALSE(UINotificationUtil::Cached(NewCardMagicBoxNotification::kPath)->IsVisible());
    EXPECT_EQ(box.ActiveNum(), 0);
    EXPECT_EQ(box.CardList(), deck);
    // Rebuilding while hidden fills in the data but neither shows the box nor pauses the run, so
    // no entry is added.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    Open(1);
    EXPECT_EQ(Box().CardList(), deck) << "built afresh";
    EXPECT_TRUE(Popup().Exists("Combos/Combo2"));
    // The combos were built at the first opening, at the hidden rebuild and now again. Still only
    // three entries, 0 to 2, exist, so a rebuild replaces them and does not append.
    EXPECT_FALSE(Popup().Exists("Combos/Combo3"));
}

TEST_F(RunMagicBox, TheRunsCardRewardClosesTheSingleCardViewAndTheBox) {
    battle::test::LoadSample<config::CardRewardConfig>("CardRewardConfig");
    NewCardMagicBoxNotification& box = Open(1);
    Popup().Click(Card(0, "cardbg"));
    ASSERT_TRUE(UINotificationUtil::Cached(cards::NewCardActiveNotification::kPath)->IsVisible());
    run::ShowCardRewardNotification("", {}, false, nullptr);
    Settle();
    EXPECT_TRUE(UINotificationUtil::Cached(UINotificationUtil::CardRewardNotification)->IsVisible());
    EXPECT_FALSE(UINotificationUtil::Cached(cards::NewCardActiveNotification::kPath)->IsVisible());
    EXPECT_FALSE(UINotificationUtil::Cached(NewCardMagicBoxNotification::kPath)->IsVisible());
    EXPECT_TRUE(box.CardList().empty()) << "closed, not only hidden";
}

TEST_F(RunMagicBox, DeckEntriesTheTablesDoNotKnowAreLeftOut) {
    deck = {"Fire_Card1", "Fire_Card2", "NoSuchCard", "Ice_Card1"};
    NewCardMagicBoxNotification* box = nullptr;
    // The assignment sits inside the macro so that a throw while opening fails the test at this
    // point, before box is used.
    ASSERT_NO_THROW(box = &Open(1));
    EXPECT_EQ(box->CardList(), (BoxIds{"Fire_Card1", "Ice_Card1"})) << "no package row, no card row";
    // With only fire and ice left, no combo that needs a guard card is complete.
    EXPECT_EQ(box->combinationcards(), BoxIds{"Combo_FireIce"});
    box->OnClickClose();
    deck.clear();
    ASSERT_NO_THROW(box = &Open(1));
    EXPECT_TRUE(box->CardList().empty());
    EXPECT_TRUE(box->combinationcards().empty());
    // The entry built for Combo_FireIce in the previous opening must be gone, not just left out of
    // the list.
    EXPECT_FALSE(Popup().Exists("Combos/Combo0"));
}

TEST(RunDeckPositions, PositionsOutsideTheCardTableAreSkipped) {
    battle::test::LoadSample<config::CardConfig>("CardConfig");
    const int rows = config::CardConfig::Current().NumRows();
    // Positions count from 0, so the last valid one is rows - 1 and rows itself is already
    // outside. Of the five given, 1 yields Fire_Card1 and 5 yields Ice_Card1, in the order asked.
    EXPECT_EQ(config::CardIdsAtPositions({1, -1, rows, 5, rows + 7}, "a test deck"), (BoxIds{"Fire_Card1", "Ice_Card1"}));
    EXPECT_TRUE(config::CardIdsAtPositions({}, "a test deck").empty());
}

}  // namespace
}  // namespace ui::test
