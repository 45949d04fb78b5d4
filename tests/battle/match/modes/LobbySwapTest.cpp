// The lobby's hero swaps at a statue and at a double, and the re-creation of the character: the
// old character goes, the new hero stands at the right place, held until the blink opens, and
// the statues' and the blink's presentation is asked for at the right simulated times.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/characters/BaseStateManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelPeers.h"
#include "battle/level/SerializeData.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "battle/match/modes/LobbyTriggerManager.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"

namespace match {
namespace {

using battle::PropertyHolder;
using battle::level::BaseTrigger;
using battle::level::TriggerType;
using sim::FP;
using sim::TDVector2;

class SwapLobby : public LobbyServices, public LobbyPresentation, public LobbyPopups {
public:
    std::string chosen = "BloodMage";
    std::vector<std::string> calls;  // "tick what"
    std::map<std::string, const engine::GameObject*> templates;
    std::map<std::string, int> roleLevels{{"Bowman", 1}, {"BloodMage", 1}};
    std::string ChosenHero() override { return chosen; }
    int RoleLevel(const std::string& hero) override { return roleLevels.count(hero) ? roleLevels[hero] : -1; }
    void SetChosenHero(const std::string& hero) override {
        chosen = hero;
        Note("chosen " + hero);
    }
    const engine::GameObject* LoadTemplate(const std::string& name) override {
        auto it = templates.find(name);
        return it == templates.end() ? nullptr : it->second;
    }
    void Blink(FP, FP, FP) override { Note("blink"); }
    void StatueUnfreeze(BaseTrigger& statue) override { Note("unfreeze " + statue.GetGameObject().Name()); }
    void StatueFreeze(BaseTrigger& statue, FP) override { Note("freeze " + statue.GetGameObject().Name()); }
    void HideStatueHero(BaseTrigger& statue) override { Note("hide " + statue.GetGameObject().Name()); }
    void NewCharacter(const std::string& hero) override { Note("locked " + hero); }
    void Note(const std::string& what) { calls.push_back(std::to_string(sim::TandemManager::Ticks()) + " " + what); }
};

class LobbySwap : public battle::level::test::LevelPeers {
protected:
    void SetUp() override {
        battle::level::test::LevelPeers::SetUp();
        LobbyCustomTandemManager::lobbyServices = &lobby;
        LobbyTriggerManager::presentation = &lobby;
        LobbyTriggerManager::popups = &lobby;
        LobbyCustomTandemManager::accountData = &account;
        lobby.templates[std::string("Assets.Resources.Prefab.Battle.Character.Player.Bowman.prefab")] = &HeroTemplate("Bowman");
        makeTriggers = [](engine::GameObject& o) -> battle::level::TriggerManager& { return o.AddComponent<LobbyTriggerManager>(); };
        Start([this](battle::level::test::Peer& p, engine::Scene& s) {
            Statue(p, s, "StatueBowman", "Bowman", TDVector2(FP(6), FP(0)));
            Statue(p, s, "StatueBloodMage", "BloodMage", TDVector2(FP(-6), FP(0)));
        });
    }
    void TearDown() override {
        LobbyCustomTandemManager::lobbyServices = nullptr;
        LobbyCustomTandemManager::accountData = nullptr;
        LobbyTriggerManager::presentation = nullptr;
        LobbyTriggerManager::popups = nullptr;
        battle::level::test::LevelPeers::TearDown();
    }
    engine::GameObject& HeroTemplate(const std::string& hero) {
        engine::GameObject& o = world.World().CreateTemplate("Player_" + hero);
        o.AddComponent<sim::TDTransform2D>();
        o.AddComponent<sim::TDCircleCollider2D>();
        o.AddComponent<sim::TDRigidBody2D>()._isKinematic = true;
        o.AddComponent<battle::BaseStateManager>();
        o.AddComponent<PropertyHolder>().propertyConfigId = "BloodMage";  // the test tables' one hero row
        return o;
    }
    void Statue(battle::level::test::Peer& p, engine::Scene& s, const std::string& name, const std::string& hero, TDVector2 at) {
        engine::GameObject& o = Add(p, s, name, at);
        o.AddComponent<battle::level::SerializeData>().Set(LobbyTriggerManager::kHeroKey, hero);
        o.AddComponent<BaseTrigger>().triggerType = TriggerType::ChooseHero;
    }
    // The lobby is one player's: only the first peer plays the swap.
    void AtTick(int at, std::function<void(battle::level::test::Peer&)> action) {
        script = [this, at, action](battle::level::test::Peer& p, int tick) {
            if (tick == at && &p == &a) action(p);
        };
    }
    // The living characters made from the Bowman template (the lockstep names them
    // "<template>_<n>"; the harness's own heroes are "Player_<id>").
    std::vector<PropertyHolder*> Players() {
        std::vector<PropertyHolder*> out;
        for (const auto& [index, ref] : battle::PropertyManager::Instance().propertyDic()) {
            PropertyHolder* h = ref.Get();
            if (h && !h->isDead() && h->GetGameObject().Name().rfind("Player_Bowman", 0) == 0) out.push_back(h);
        }
        return out;
    }
    int Ticks(FP seconds) { return (seconds / sim::TandemManager::DeltaTime()).AsInt(); }

    SwapLobby lobby;
    player::UserData account;
};

TEST_F(LobbySwap, TheChosenHerosStatueStartsHiddenAndShut) {
    A();
    BaseTrigger* own = a.Get<BaseTrigger>("StatueBloodMage");
    BaseTrigger* other = a.Get<BaseTrigger>("StatueBowman");
    ASSERT_TRUE(own && other);
    EXPECT_FALSE(own->IsTriggerEnabled());
    EXPECT_TRUE(other->IsTriggerEnabled());
    auto* triggers = dynamic_cast<LobbyTriggerManager*>(a.triggers);
    ASSERT_NE(triggers, nullptr);
    EXPECT_EQ(triggers->chooseHeroTriggerList.size(), 2u);
    EXPECT_EQ(triggers->BlueLightTime, core::Utils::ToMilliFP(700));
    EXPECT_EQ(std::count(lobby.calls.begin(), lobby.calls.end(), "0 hide StatueBloodMage") +
                  std::count(lobby.calls.begin(), lobby.calls.end(), "-1 hide StatueBloodMage"),
              2) << ::testing::PrintToString(lobby.calls);
}

TEST_F(LobbySwap, AStatueSwapsTheHeroInPlaceAfterTheBlinkAndReopensTheOldStatueLater) {
    RunTo(10);
    const TDVector2 at = A().Hero(1)->pos();
    const engine::Ref<PropertyHolder> old(a.Hero(1));
    const int start = 20;
    AtTick(start, [](battle::level::test::Peer& p) {
        p.triggers->Trigger(*p.Get<BaseTrigger>("StatueBowman"), *p.Hero(1));
    });
    auto* triggers = dynamic_cast<LobbyTriggerManager*>(a.triggers);
    const int swapAt = start + Ticks(triggers->BlueLightTime + triggers->UnfreezeTime + triggers->CloseEyesTime);
    RunTo(swapAt + 3);
    A();
    EXPECT_EQ(lobby.chosen, "Bowman");
    EXPECT_TRUE(!old.Get() || old.Get()->isDead());  // the old character is gone
    const std::vector<PropertyHolder*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->index, 1);  // the local player's character again
    EXPECT_EQ(players[0]->pos().x.RawValue(), at.x.RawValue());
    EXPECT_EQ(players[0]->pos().y.RawValue(), at.y.RawValue());
    EXPECT_FALSE(players[0]->canBaseOperationInput);  // held until the blink opens
    EXPECT_FALSE(a.Get<BaseTrigger>("StatueBowman")->IsTriggerEnabled());
    EXPECT_FALSE(a.Get<BaseTrigger>("StatueBloodMage")->IsTriggerEnabled());
    RunTo(swapAt + Ticks(triggers->EyeDelayOpenTime) + 3);
    A();
    ASSERT_EQ(Players().size(), 1u);
    EXPECT_TRUE(Players()[0]->canBaseOperationInput);
    RunTo(swapAt + Ticks(triggers->EyeDelayOpenTime + triggers->OpenEyesTime + triggers->UnfreezeTime) + 3);
    A();
    EXPECT_TRUE(a.Get<BaseTrigger>("StatueBloodMage")->IsTriggerEnabled());
    // The order of the presentation: unfreeze, blink, then the old statue freezes.
    std::vector<std::string> what;
    for (const std::string& c : lobby.calls) {
        if (c.find("hide") == std::string::npos) what.push_back(c.substr(c.find(' ') + 1));
    }
    EXPECT_EQ(what, (std::vector<std::string>{"unfreeze StatueBowman", "blink", "chosen Bowman", "freeze StatueBloodMage"}));
}

TEST_F(LobbySwap, ALockedHerosStatueOpensTheHeroWindowInstead) {
    lobby.roleLevels["Bowman"] = -1;
    RunTo(10);
    AtTick(20, [](battle::level::test::Peer& p) {
        p.triggers->Trigger(*p.Get<BaseTrigger>("StatueBowman"), *p.Hero(1));
    });
    RunTo(120);
    A();
    EXPECT_EQ(lobby.chosen, "BloodMage");
    ASSERT_NE(a.Hero(1), nullptr);
    EXPECT_FALSE(a.Hero(1)->isDead());
    EXPECT_TRUE(a.Hero(1)->canBaseOperationInput);
    EXPECT_TRUE(a.Get<BaseTrigger>("StatueBowman")->IsTriggerEnabled());
    ASSERT_FALSE(lobby.calls.empty());
    EXPECT_EQ(lobby.calls.back(), "20 locked Bowman");
}

// The statue fires at every pick-up check the character stands on it: the hero window of a
// locked hero opens once while it stands there (opened again at every check it could be neither
// used nor closed), and again on a later step onto it.
TEST_F(LobbySwap, ALockedHerosStatueOpensTheHeroWindowOnceAStay) {
    lobby.roleLevels["Bowman"] = -1;
    RunTo(10);
    const int later = 24 + Ticks(core::Utils::ToMilliFP(LobbyTriggerManager::kStayGapMs)) + 2;
    const std::set<int> fired{20, 22, 24, later, later + 2};
    script = [this, fired](battle::level::test::Peer& p, int tick) {
        if (&p == &a && fired.contains(tick)) p.triggers->Trigger(*p.Get<BaseTrigger>("StatueBowman"), *p.Hero(1));
    };
    RunTo(later + 10);
    A();
    std::vector<std::string> opened;
    for (const std::string& c : lobby.calls) {
        if (c.find("locked") != std::string::npos) opened.push_back(c);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"20 locked Bowman", std::to_string(later) + " locked Bowman"}));
    EXPECT_EQ(lobby.chosen, "BloodMage");
}

// Unlocked in the hero window the statue opened, the hero is not swapped in under the window
// while the character still stands on the statue; stepping onto it again swaps it.
TEST_F(LobbySwap, AHeroUnlockedWhileItsStatueIsStoodOnSwapsOnTheNextStepOntoIt) {
    lobby.roleLevels["Bowman"] = -1;
    RunTo(10);
    const int again = 26 + Ticks(core::Utils::ToMilliFP(LobbyTriggerManager::kStayGapMs)) + 2;
    script = [this, again](battle::level::test::Peer& p, int tick) {
        if (&p != &a) return;
        if (tick == 25) lobby.roleLevels["Bowman"] = 0;
        if (tick == 20 || tick == 22 || tick == 26 || tick == again) {
            p.triggers->Trigger(*p.Get<BaseTrigger>("StatueBowman"), *p.Hero(1));
        }
    };
    RunTo(again - 1);
    A();
    EXPECT_EQ(lobby.chosen, "BloodMage");
    EXPECT_TRUE(a.Get<BaseTrigger>("StatueBowman")->IsTriggerEnabled());
    auto* triggers = dynamic_cast<LobbyTriggerManager*>(a.triggers);
    RunTo(again + Ticks(triggers->BlueLightTime + triggers->UnfreezeTime + triggers->CloseEyesTime) + 3);
    A();
    EXPECT_EQ(lobby.chosen, "Bowman");
    EXPECT_NE(std::find(lobby.calls.begin(), lobby.calls.end(), std::to_string(again) + " unfreeze StatueBowman"), lobby.calls.end());
}

TEST_F(LobbySwap, RecreationPutsTheChosenHeroWhereTheCharacterStood) {
    lobby.chosen = "Bowman";
    int skinEvents = 0;
    listeners.emplace_back("UserDataEventOnUserChangeSkin",
                           core::EventDispatcher::Instance().AddListener("UserDataEventOnUserChangeSkin",
                                                                         [&skinEvents](const core::EventArgs&) { ++skinEvents; }));
    RunTo(10);
    const TDVector2 at = A().Hero(1)->pos();
    const engine::Ref<PropertyHolder> old(a.Hero(1));
    AtTick(20, [](battle::level::test::Peer& p) { dynamic_cast<LobbyTriggerManager*>(p.triggers)->RecreatePlayerPropertyHolder(); });
    RunTo(24);
    A();
    EXPECT_TRUE(!old.Get() || old.Get()->isDead());
    const std::vector<PropertyHolder*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->index, 1);  // the local player's character again
    EXPECT_EQ(players[0]->pos().x.RawValue(), at.x.RawValue());
    EXPECT_EQ(skinEvents, 1);
}

// Away from the origin, where the template's synced transform stands: the local hero made again
// (a re-creation, a swap) stands where it is asked to.
TEST_F(LobbySwap, TheLocalHeroMadeAgainStandsWhereItIsAsked) {
    const TDVector2 at(FP(3), FP(-2));
    AtTick(20, [at](battle::level::test::Peer&) { LobbyCustomTandemManager::SpawnLocalHero("Bowman", at); });
    RunTo(24);
    A();
    const std::vector<PropertyHolder*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->pos().x.RawValue(), at.x.RawValue());
    EXPECT_EQ(players[0]->pos().y.RawValue(), at.y.RawValue());
}

// At a double: the character is held and the screen blinks; with the eyes closed the double's
// hero becomes the chosen one and the character and the double go; 0.1 s later the new hero
// stands where the double stood and the previous hero's double where the character stood.
TEST_F(LobbySwap, ADoubleSwapsPlacesWithTheCharacter) {
    engine::GameObject& npcTemplate = world.World().CreateTemplate("NPCBloodMage");
    npcTemplate.AddComponent<sim::TDTransform2D>();
    lobby.templates["NPCBloodMage"] = &npcTemplate;
    RunTo(10);
    A();
    const TDVector2 heroAt = a.Hero(1)->pos();
    const TDVector2 npcAt = a.Hero(2)->pos();  // the second hero stands in for the double
    const engine::Ref<PropertyHolder> old(a.Hero(1));
    const engine::Ref<PropertyHolder> npc(a.Hero(2));
    engine::GameObject& lobbyObject = world.World().CreateObject("Lobby", *a.Hero(1)->GetGameObject().GetScene());
    LobbyCustomTandemManager* manager = &lobbyObject.AddComponent<LobbyCustomTandemManager>();
    AtTick(20, [manager](battle::level::test::Peer& p) { manager->ChangePlayer("Bowman", *p.Hero(1), *p.Hero(2), false); });
    RunTo(21);
    A();
    EXPECT_FALSE(old.Get()->canBaseOperationInput);
    EXPECT_EQ(lobby.calls.back(), "20 blink");
    RunTo(20 + Ticks(FP::Half) + Ticks(FP::One / FP(10)) + 3);
    A();
    EXPECT_EQ(lobby.chosen, "Bowman");
    EXPECT_TRUE(manager->isPlayerChangeCharacter);
    EXPECT_TRUE(!old.Get() || old.Get()->isDead());
    EXPECT_TRUE(!npc.Get() || npc.Get()->isDead());
    const std::vector<PropertyHolder*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->pos().x.RawValue(), npcAt.x.RawValue());
    EXPECT_EQ(players[0]->pos().y.RawValue(), npcAt.y.RawValue());
    engine::GameObject* double_ = nullptr;
    for (auto* t : world.World().FindComponents<sim::TDTransform2D>()) {
        if (t->GetGameObject().Name().rfind("NPCBloodMage", 0) == 0) double_ = &t->GetGameObject();
    }
    ASSERT_NE(double_, nullptr);
    EXPECT_EQ(double_->GetComponent<sim::TDTransform2D>()->position().x.RawValue(), heroAt.x.RawValue());
}

// A preset of the hero the character already is swaps nowhere (the character, whose row is the
// hero's bare name at level 0, is no double of itself) and only asks for the pets again, which
// the pet confirmation then does once.
TEST_F(LobbySwap, APresetOfTheSameHeroOnlyResetsThePets) {
    RunTo(10);
    A();
    engine::GameObject& lobbyObject = world.World().CreateObject("Lobby", *a.Hero(1)->GetGameObject().GetScene());
    LobbyCustomTandemManager* manager = &lobbyObject.AddComponent<LobbyCustomTandemManager>();
    EXPECT_EQ(LobbyCustomTandemManager::GetHolderIndex("Nobody"), 0);
    EXPECT_EQ(a.Hero(1)->propertyConfigRow->ID, "BloodMage");
    EXPECT_EQ(LobbyCustomTandemManager::GetHolderIndex("BloodMage"), 2);  // the other hero, not the own
    a.Hero(2)->propertyConfigId = "Other";
    a.Hero(2)->propertyConfigRow = nullptr;
    EXPECT_EQ(LobbyCustomTandemManager::GetHolderIndex("BloodMage"), 0);
    manager->AppleRecreateCharacter("BloodMage");
    EXPECT_TRUE(manager->isResetPet);
    const engine::Ref<PropertyHolder> hero(a.Hero(1));
    manager->resetPet();
    EXPECT_FALSE(manager->isResetPet);
    RunTo(10 + 2 * 1000 / 20);
    A();
    ASSERT_NE(hero.Get(), nullptr);
    EXPECT_FALSE(hero.Get()->isDead());
    manager->AppleRecreateCharacter("Bowman");  // no double of it: nothing happens
    EXPECT_FALSE(manager->isResetPet);
    EXPECT_EQ(lobby.chosen, "BloodMage");
}

}  // namespace
}  // namespace match
