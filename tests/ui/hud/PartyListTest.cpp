// The party column: slots in lockstep order with the local player first for a table of player
// lists (five players included), the captain mark, the other players' health through their hurt
// notification, and the connection-state badges.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/DamageParam.h"
#include "ui/framework/UIDriver.h"
#include "ui/hud/RegisterHud.h"
#include "ui/hud/UITeamShow.h"
#include "ui/social/Heads.h"
#include "ui/widgets/SpriteManager.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "ui/modes/RegisterModes.h"
#include "ui/modes/StartPanels.h"

namespace ui::test {
namespace {

// Each entry's true index is its position plus one; the slot test relies on this to look a name up
// from a true index.
const std::vector<HudPlayer> kParty = {
    {11, 1, "Ann", 0}, {12, 2, "<color=red>Bob</color>", 1}, {13, 3, "Cid", 2}, {14, 4, "Dee", 3}, {15, 5, "Eve", 4}};

class PartyList : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // Both sources read players and localId at call time, so a test changes the party by
        // assigning them and refreshing the panel. An empty list, or an id not in it, gives no
        // local player.
        HudPlayers::source = [this] { return players; };
        HudPlayers::localSource = [this]() -> std::optional<HudPlayer> {
            for (const HudPlayer& p : players) {
                if (p.id == localId) return p;
            }
            return std::nullopt;
        };
    }
    void TearDown() override {
        HudPlayers::Reset();
        HudWorld::TearDown();
    }
    UITeamShow& team() { return hud->Team(); }
    std::string Name(int slot) { return UIDriver(team().Slot(slot)).ReadText("NameText"); }

    std::vector<HudPlayer> players;
    int localId = 11;
};

struct PartyCase {
    int count;
    int localPosition;
    std::map<int, int> slotTrueIndex;  // slot -> trueIndex
    int holdersShown;
};

// The local player takes slot 0 and the others fill slots 1 to 3 in list order. For {3, 2} the
// third player goes to slot 0, then players 1 and 2 to slots 1 and 2. For {5, 2} the first four
// positions give 3, then 1, 2 and 4, and player 5 is left out.
TEST_F(PartyList, SlotsForATableOfPartiesWithTheLocalPlayerAtEachPosition) {
    const std::vector<PartyCase> cases = {
        {1, 0, {{0, 1}}, 1},
        {2, 0, {{0, 1}, {1, 2}}, 2},
        {2, 1, {{0, 2}, {1, 1}}, 2},
        {3, 2, {{0, 3}, {1, 1}, {2, 2}}, 3},
        {4, 0, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 4},
        {4, 3, {{0, 4}, {1, 1}, {2, 2}, {3, 3}}, 4},
        // Five: the fifth list position is never looked at ...
        {5, 0, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 4},
        {5, 2, {{0, 3}, {1, 1}, {2, 2}, {3, 4}}, 4},
        // ... and with the local player there, the fourth other player has no slot and is not shown.
        {5, 4, {{0, 5}, {1, 1}, {2, 2}, {3, 3}}, 4},
    };
    // One HUD, made with an empty party, serves all the cases, so UpdateItemView must replace the
    // old assignment: slot 0 goes from player 1 to player 2 between the second and third case.
    MakeHud();
    for (const PartyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " players, the local one at " + std::to_string(c.localPosition));
        players.assign(kParty.begin(), kParty.begin() + c.count);
        localId = players[static_cast<std::size_t>(c.localPosition)].id;
        team().UpdateItemView();
        EXPECT_EQ(team().indexTrueIndexDic(), c.slotTrueIndex);
        EXPECT_EQ(team().teammateDic().size(), c.slotTrueIndex.size());
        for (int slot = 0; slot < UITeamShow::kSlots; ++slot) EXPECT_EQ(team().Slot(slot).ActiveSelf(), slot < c.holdersShown) << slot;
        for (const auto& [slot, trueIndex] : c.slotTrueIndex) EXPECT_EQ(Name(slot), kParty[static_cast<std::size_t>(trueIndex - 1)].name);
        EXPECT_EQ(team().curSeeTrueIndex(), players[static_cast<std::size_t>(c.localPosition)].trueIndex);
    }
}

TEST_F(PartyList, TheCaptainNamesAndAnotherPlayersHealthFollowItsHits) {
    players.assign(kParty.begin(), kParty.begin() + 3);
    // Bob is local and takes slot 0, so Ann, the first of the list, moves to slot 1 and Cid keeps
    // slot 2: captaincy goes by the list, not by the slot.
    localId = 12;
    MakeHud();
    // The first of the list is the captain; a name with markup is shown as it was typed.
    EXPECT_TRUE(team().Slot(1).Find("CaptainText")->ActiveSelf());
    EXPECT_FALSE(team().Slot(0).Find("CaptainText")->ActiveSelf());
    EXPECT_EQ(Name(0), "<color=red>Bob</color>");
    EXPECT_FALSE(team().Slot(0).Find("HpSlider")->ActiveSelf()) << "the local player's health is the status block's";

    const HudCharacter cid = MakeHudCharacter(world.World(), 3, 12, 0);
    EXPECT_EQ(UIDriver(team().Slot(2)).ReadText("HpSlider/Text"), "12/12");
    cid.health->SetCurHP(9);
    battle::DamageParam param;
    team().GetGameObject().SetActive(false);
    // The health is set first and the hurt listeners are then called by hand: 12 - 3 = 9. With the
    // panel inactive, the label changes only if hiding the panel doesn't unsubscribe it.
    for (auto& f : cid.health->onHurt) f(param, 3);
    EXPECT_EQ(UIDriver(team().Slot(2)).ReadText("HpSlider/Text"), "9/12") << "also while the panel is hidden";
    team().GetGameObject().SetActive(true);

    // A maximum of 0 is shown as 1, which keeps the ratio of health to maximum defined.
    team().RefreshPlayerHp(1, 0, 0);
    EXPECT_EQ(UIDriver(team().Slot(1)).ReadText("HpSlider/Text"), "0/1");

    // After an arbitration change the captain is the smallest active id.
    HudPlayers::smallestAndActiveIdSource = [] { return 13; };
    HudPlayers::isArbitrationSource = [] { return true; };
    team().OnArbitrationPlayerChange();
    EXPECT_FALSE(team().Slot(1).Find("CaptainText")->ActiveSelf());
    EXPECT_TRUE(team().Slot(2).Find("CaptainText")->ActiveSelf());
    EXPECT_TRUE(team().badgeInteractable(2));
}

struct ConnectionCase {
    battle::PlayerConnection state;
    bool badge;
    std::string sprite;
    std::string name;
    float alpha;
};

// The cases run on one slot in sequence, so each must undo the last: the prefix goes before the
// plain name, not before an already prefixed one, and Normal has to clear badge, sprite, prefix
// and dimming. OfflineHandUp and HandUp share a sprite and full alpha; only the prefix tells them
// apart.
TEST_F(PartyList, ConnectionStatesShowTheirBadgePrefixAndDimming) {
    players.assign(kParty.begin(), kParty.begin() + 2);
    MakeHud();
    const HudCharacter bob = MakeHudCharacter(world.World(), 2, 10, 0);
    // The controller sits on the holder's own object because the event carries only the holder,
    // from which the panel has to reach the connection state.
    auto& input = bob.holder->GetGameObject().AddComponent<battle::BaseInputController>();
    input.connection.emplace(nullptr, bob.holder, "", false);
    const std::string name = kParty[1].name;
    const std::vector<ConnectionCase> cases = {
        {battle::PlayerConnection::Offline, true, "CommonUI/headSmall_disconnect", "离线标识" + name, 0.5f},
        {battle::PlayerConnection::OfflineHandUp, true, "CommonUI/headSmall_robot", "托管标识" + name, 1.0f},
        {battle::PlayerConnection::KickOut, true, "CommonUI/headSmall_delect", "移除标识" + name, 0.5f},
        {battle::PlayerConnection::HandUp, true, "CommonUI/headSmall_robot", "挂机模式标识" + name, 1.0f},
        {battle::PlayerConnection::Normal, false, "", name, 1.0f},
    };
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // What the controller's state change raises.
        input.connection->playerConnectionState = c.state;
        core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnUpdateConnectSteate, bob.holder);
        EXPECT_EQ(team().Slot(1).Find("HandUpModeImage")->ActiveSelf(), c.badge);
        EXPECT_EQ(team().badgeSprite(1), c.sprite);
        EXPECT_EQ(Name(1), c.name);
        EXPECT_FLOAT_EQ(team().headAlpha(1), c.alpha);
    }
}

// The arbitration player's badge of a teammate under computer control offers to remove him.
TEST_F(PartyList, TheBadgeOfATeammateUnderComputerControlOffersTheKickOut) {
    ui::RegisterModePanels();
    players.assign(kParty.begin(), kParty.begin() + 2);
    MakeHud();
    const HudCharacter bob = MakeHudCharacter(world.World(), 2, 10, 0);
    auto& input = bob.holder->GetGameObject().AddComponent<battle::BaseInputController>();
    input.connection.emplace(nullptr, bob.holder, "", false);
    input.connection->playerConnectionState = battle::PlayerConnection::OfflineHandUp;
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnUpdateConnectSteate, bob.holder);
    team().Slot(1).Find("HandUpModeImage")->GetComponent<engine::Button>()->onClick.Emit();
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::KickOutNotification);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsVisible());
    // The popup must carry the holder's true index, 2, and not the slot, 1, or it would offer to
    // remove the wrong player.
    EXPECT_EQ(popup->DataAs<KickOutNotification>()->trueIndex(), bob.holder->index);
}

TEST_F(PartyList, TheSheetButtonOpensTheLocalCharactersAttributeSheet) {
    std::vector<battle::PropertyHolder*> opened;
    // The hook is static and refers to a local vector, so it must be cleared before the test
    // returns. The checks in between are EXPECTs, which go on after a failure and so reach the
    // cleanup.
    UITeamShow::showCharacterInfo = [&opened](battle::PropertyHolder& h) { opened.push_back(&h); };
    MakeHud();
    const UIDriver d(team().GetGameObject());
    // The template keeps the button hidden; shown, it answers.
    d.Get("PlayerInfoBtn").SetActive(true);
    battle::PropertyManager::Instance().localPlayer = nullptr;
    d.Click("PlayerInfoBtn");
    EXPECT_TRUE(opened.empty()) << "no local character yet";
    const HudCharacter local = MakeHudCharacter(world.World(), 1, 10, 0, true);
    battle::PropertyManager::Instance().localPlayer = local.holder;
    d.Click("PlayerInfoBtn");
    EXPECT_EQ(opened, std::vector<battle::PropertyHolder*>{local.holder});
    // The manager outlives this test's characters; a pointer left here would dangle in the next
    // test.
    battle::PropertyManager::Instance().localPlayer = nullptr;
    UITeamShow::showCharacterInfo = nullptr;
}

// The head popup's saved frame shows at once on the party column's first slot.
TEST_F(PartyList, ASavedHeadFrameShowsOnTheFirstSlot) {
    MakeHud();
    players = {kParty[0], kParty[1]};
    team().UpdateItemView();
    config::PlayerHeadFrameConfig::LoadInstance("F1$PlayerHeadFrame/Frame_12000$1$f1$i1\n");
    // The sprite's path is the atlas object's name, a slash and the child's name, so these two
    // names must match the table row.
    engine::GameObject& atlas = world.World().CreateObject("PlayerHeadFrame");
    engine::GameObject& frame = world.World().CreateObject("Frame_12000");
    frame.SetParent(&atlas, false);
    frame.AddComponent<engine::SpriteRenderer>().sprite =
        engine::Sprite::Create(engine::Texture::Solid("frame", 8, 8, engine::Color::White()), engine::RectInt{0, 0, 8, 8});
    SpriteManager::AddSprite(atlas, false);
    ShowWornFrameOnParty("F1");
    ASSERT_NE(team().HeadFrame(0), nullptr);
    // Checked apart, since the comparison below would also hold for two nulls.
    EXPECT_NE(team().HeadFrame(0)->sprite, nullptr);
    EXPECT_EQ(team().HeadFrame(0)->sprite, SpriteManager::LoadSpriteForce("PlayerHeadFrame/Frame_12000"));
    EXPECT_EQ(team().HeadFrame(5), nullptr);
    // The table is shared, so the row is taken out again for the tests that follow.
    config::PlayerHeadFrameConfig::LoadInstance("");
}

}  // namespace
}  // namespace ui::test
