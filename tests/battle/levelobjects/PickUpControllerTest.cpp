// The players' hands on two peers: what they select, what the button does, automatic pick-ups,
// revives, timed interactions, coins and the go-home button; the hands of NPCs and the soul and
// star coins.
#include "LevelObjectsPeers.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/levelobjects/SpecialPickUps.h"
#include "sim/broadphase/FastPhysicsItem.h"

namespace battle::level::test {
namespace {

// Drives the hands of two heroes on two peers and checks what they select, take or refuse. The
// fixture gives each hero a pick-up controller, moves the heroes to heroAt at tick 2, and on each
// tick updates both hands, logs a changed selection and only then calls the test's play. A press
// in play therefore acts on the selection of that same tick. Events, selections and checks are
// logged per peer, so the two can be compared. Revives runs one body over a table of cases, and
// Coins replaces the star effect with a recorder.
constexpr int kTriggerLayer = 24;
constexpr int kGoldLayer = 22;

class Hands : public LevelObjectsPeers {
protected:
    void SetUp() override {
        LevelObjectsPeers::SetUp();
        // Runs for each hero as he is made. The one-unit box gives him a place in the collision
        // queries, and the controller is his hand.
        decorateHero = [](engine::GameObject& o) {
            o.AddComponent<sim::FastPhysicsItem>().SetSize(TDVector2(FP(1), FP(1)));
            o.AddComponent<BasePickUpController>();
        };
        script = [this](Peer& p, int tick) {
            // Only heroes named in heroAt are moved. They must exist by now, as they are used here
            // without a null check.
            if (tick == 2) {
                for (int id : {1, 2}) {
                    if (auto it = heroAt.find(id); it != heroAt.end()) p.Hero(id)->GetComponent<sim::TDTransform2D>()->SetPosition(it->second);
                }
            }
            for (int id : {1, 2}) {
                PropertyHolder* h = p.Hero(id);
                if (!h) continue;
                BasePickUpController* c = BasePickUpController::Of(*h);
                // The controller moves this time on when it runs a check, so a changed value marks
                // a check in this tick. Hero 1's checks are logged from tick 3 on, after he has
                // been moved.
                const FP before = c->nextPickUpCheckTime;
                c->UpdateBeforeInputController();
                if (id == 1 && tick > 2 && c->nextPickUpCheckTime != before) checks[Current()].push_back(tick);
                // The selection by name; one whose object went in between is not a new one.
                PickUpData* d = c->curData.get();
                // The selected object was destroyed and the hand has not checked again yet.
                // Skipping the tick keeps an empty name out of the log, so taking CardA reads as
                // "CardA", "CardB" with nothing between.
                if (d && !d->collider.Get()) continue;
                const std::string name = d ? d->collider.Get()->GetGameObject().Name() : "";
                auto& list = selection[Current()][id];
                // Logs only changes, with their tick; an empty name stands for no selection.
                if (list.empty() || list.back().second != name) list.emplace_back(tick, name);
            }
            // Comes after the hands have updated, so that a test's press sees this tick's choice.
            if (play) play(p, tick);
        };
        // The digit at the end is the hero's index, so only these heroes' events are heard: hero 2
        // being saved, hero 1 talking, going home and picking up stars.
        for (const char* name : {"GameEventOnBeginBeSaved2", "GameEventOnStopBeSaved2", "DailyTaskEventOnSavePlayer",
                                 "GameEventOnNewTalkBeginTime1", "GameEventOnNewTalkEndTime1", "GameEventOnBeginGoHome1",
                                 "GameEventOnStopGoHome1", "GameEventOnPickUpStar1"}) {
            const std::string n = name;
            // The lambda holds its own copy of the name, as it is called long after the loop has
            // ended. The event goes to the peer whose turn is running, with the simulation tick.
            listeners.emplace_back(n, core::EventDispatcher::Instance().AddListener(n, [this, n](const core::EventArgs&) {
                Current()->events.emplace_back(TandemManager::Ticks(), n);
            }));
        }
    }
    void TearDown() override {
        // The tests' lambdas refer to locals of the test body, which are gone by now. Clearing
        // play first keeps any tick run during the teardown from touching them.
        play = nullptr;
        LevelObjectsPeers::TearDown();
    }

    // A pick-up trigger of a type on the trigger layer, with its config key.
    engine::GameObject& Item(Peer& p, engine::Scene& scene, const std::string& name, TriggerType type, const char* key,
                             const std::string& row, TDVector2 at) {
        engine::GameObject& o = Add(p, scene, name, at);
        o.SetLayer(kTriggerLayer);
        o.AddComponent<sim::FastPhysicsItem>().SetSize(TDVector2(FP(1), FP(1)));
        // Cards get a OnceTrigger, other types a BaseTrigger. Both are found through
        // Get<BaseTrigger>, so the tests need not tell them apart.
        if (type == TriggerType::Card) {
            o.AddComponent<OnceTrigger>().triggerType = type;
        } else {
            o.AddComponent<BaseTrigger>().triggerType = type;
        }
        o.AddComponent<BuilderCreateSerializeData>().Set(key, row);
        return o;
    }
    // The hero has to exist and to have a hand; neither is checked.
    BasePickUpController& HandOf(Peer& p, int id) { return *BasePickUpController::Of(*p.Hero(id)); }
    int Count(Peer& p, const std::string& event) {
        int n = 0;
        for (const auto& [tick, e] : p.events) n += e == event ? 1 : 0;
        return n;
    }

    // Start positions by hero index, read at tick 2. A hero without an entry stays where the level
    // put him.
    std::map<int, TDVector2> heroAt;
    std::function<void(Peer&, int)> play;
    // For each peer and hero index, the (tick, name) pairs at which the selection changed.
    std::map<Peer*, std::map<int, std::vector<std::pair<int, std::string>>>> selection;
    // The ticks at which hero 1's hand ran a check, for each peer.
    std::map<Peer*, std::vector<int>> checks;
};

TEST_F(Hands, TheNearestItemIsSelectedTheFirstOnATieAndTheButtonTakesIt) {
    heroAt[1] = TDVector2(FP(10), FP(10));
    StartLevel([this](Peer& p, engine::Scene& scene) {
        // CardA and CardB lie 1 away, Drawing 1.5: CardA is listed first.
        Item(p, scene, "CardA", TriggerType::Card, "CardConfig", "Card_1", TDVector2(FP(11), FP(10)));
        Item(p, scene, "CardB", TriggerType::Card, "CardConfig", "Card_1", TDVector2(FP(9), FP(10)));
        // 23 / 2 is 11.5, which is 1.5 above the hero and so farther than either card.
        Item(p, scene, "Drawing", TriggerType::MaterialFall, "ConfigKey", "Material_Drawing", TDVector2(FP(10), FP(23) / FP(2)));
        engine::GameObject& coin = Add(p, scene, "Coin", TDVector2(FP(14), FP(10)));
        // On a layer of its own, apart from the triggers: the coin has to reach the hero without a
        // press and must not show up among the selections.
        coin.SetLayer(kGoldLayer);
        coin.AddComponent<sim::FastPhysicsItem>().SetSize(TDVector2(FP(1) / FP(2), FP(1) / FP(2)));
        coin.AddComponent<GoldItem>().goldId = "Gold_Small";
    });
    std::map<Peer*, std::vector<std::pair<int, bool>>> presses;
    play = [&](Peer& p, int tick) {
        // One press for each of the three items and one more with nothing left. The 20 ticks
        // between them give the hand time to check again and choose the next item.
        if (tick == 30 || tick == 50 || tick == 70 || tick == 90) presses[Current()].emplace_back(1, HandOf(p, 1).PickUp());
        if (tick == 30) presses[Current()].emplace_back(2, HandOf(p, 2).PickUp());
    };
    RunTo(100);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        std::vector<std::string> names;
        for (const auto& [tick, name] : selection[p][1]) names.push_back(name);
        // Nothing before the first check, then CardA, which wins the tie at distance 1 by being
        // listed first, then CardB, then Drawing at 1.5, then nothing again.
        EXPECT_EQ(names, (std::vector<std::string>{"", "CardA", "CardB", "Drawing", ""}));
        EXPECT_EQ(cards[p], (std::vector<std::pair<int, std::string>>{{1, "Card_1"}, {1, "Card_1"}}));
        EXPECT_EQ(used[p], (std::vector<std::pair<int, std::string>>{{1, "Material_Drawing"}}));
        // Nothing in reach of hero 2: the button returns false (the weapon switches instead).
        EXPECT_EQ(presses[p], (std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {1, true}, {1, true}, {1, false}}));
        EXPECT_EQ(p->Hero(1)->money(), 5) << "the coin 4 away lies in the coin box";
        EXPECT_EQ(p->Hero(2)->money(), 0);
    }
    // The ticks are part of the log, so both hands must also change their choice at the same
    // moment.
    EXPECT_EQ(selection[&a], selection[&b]);
}

// The lockstep destroys an item through the engine at the start of the next tick and the engine
// frees it when the frame ends, which on a peer catching up comes many ticks later: the hand
// must find the item gone from that next tick on, with the engine object still there.
TEST_F(Hands, AnItemTheLockstepDestroyedIsGoneForTheButtonFromTheNextTick) {
    heroAt[1] = TDVector2(FP(10), FP(10));
    std::map<Peer*, engine::GameObject*> card;
    StartLevel([&](Peer& p, engine::Scene& scene) {
        card[&p] = &Item(p, scene, "CardA", TriggerType::Card, "CardConfig", "Card_1", TDVector2(FP(11), FP(10)));
    });
    std::map<Peer*, std::vector<std::pair<int, bool>>> presses;
    std::map<Peer*, bool> stillThere;
    play = [&](Peer& p, int tick) {
        if (tick == 20) {
            // Without a selected card, the refused presses below would prove nothing about the
            // destruction.
            ASSERT_NE(HandOf(p, 1).SelectedItem(), nullptr) << "the card is the hand's choice";
            // Asked for after the hands' update of tick 20, so tick 21 is the first on which the
            // card counts as gone.
            p.manager->SyncedDestroy(*card.at(&p));
        }
        if (tick == 21) stillThere[&p] = engine::Ref<engine::GameObject>(card.at(&p)).Get() != nullptr;
        // Three ticks in a row, so that presses both before and after the hand's next check are
        // covered.
        if (tick >= 21 && tick <= 23) presses[&p].emplace_back(tick, HandOf(p, 1).PickUp());
    };
    RunTo(30);
    for (Peer* p : {&a, &b}) {
        EXPECT_TRUE(stillThere[p]) << "the engine frees the card only when the frame ends";
        EXPECT_EQ(presses[p], (std::vector<std::pair<int, bool>>{{21, false}, {22, false}, {23, false}}));
        EXPECT_TRUE(cards[p].empty());
    }
}

TEST_F(Hands, AutomaticPickUpsTakeAtOnceAndAFullHandToastsAtEveryCheck) {
    heroAt[1] = TDVector2(FP(10), FP(10));
    cardLimit = 0;
    StartLevel([this](Peer& p, engine::Scene& scene) {
        // The four items lie 1 away on the four sides of the hero, so distance does not decide
        // which of them is taken.
        Item(p, scene, "Heal", TriggerType::MaterialFall, "ConfigKey", "Material_HealBag", TDVector2(FP(11), FP(10)));
        Item(p, scene, "Fragment", TriggerType::MaterialFall, "ConfigKey", "Material_Fragment", TDVector2(FP(9), FP(10)));
        Item(p, scene, "Full", TriggerType::Card, "CardConfig", "Fire_Card1", TDVector2(FP(10), FP(11)));
        Item(p, scene, "Drawing", TriggerType::MaterialFall, "ConfigKey", "Material_Drawing", TDVector2(FP(10), FP(9)));
    });
    RunTo(60);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        // Silent (2) and with a toast (1) are taken at the first check; 0 waits for the button.
        EXPECT_EQ(used[p], (std::vector<std::pair<int, std::string>>{{1, "Material_HealBag"}, {1, "Material_Fragment"}}));
        EXPECT_TRUE(cards[p].empty());
        // Still lying there, since nobody pressed the button.
        EXPECT_NE(p->Get<BaseTrigger>("Drawing"), nullptr);
    }
    // Toasts only on the picker's own peer: one "got", then the full hand at every check.
    ASSERT_FALSE(toasts[&a].empty());
    EXPECT_EQ(toasts[&a][0], "获取Config/MaterialFallConfig/Material_Fragment_Name") << "the name cell's term";
    const auto full = std::count(toasts[&a].begin(), toasts[&a].end(), std::string("卡牌已满"));
    // Ties the toasts to the checks: each check finds the card still in reach and the hand still
    // full, and says so once.
    EXPECT_EQ(full, static_cast<long>(checks[&a].size()));
    EXPECT_GE(full, 2);
    // The one toast more is the fragment's. The heal bag is taken without any.
    EXPECT_EQ(toasts[&a].size(), static_cast<std::size_t>(full) + 1);
    EXPECT_TRUE(toasts[&b].empty());
    EXPECT_EQ(checks[&a], checks[&b]);
}

// A card taken on touch is named by its name cell's term, as the bottles and materials are, not
// by its row's key.
TEST_F(Hands, AnAutomaticCardPickUpToastsTheCardsNameTerm) {
    heroAt[1] = TDVector2(FP(10), FP(10));
    cardLimit = 5;
    StartLevel([this](Peer& p, engine::Scene& scene) {
        Item(p, scene, "Spark", TriggerType::Card, "CardConfig", "Fire_Card1", TDVector2(FP(11), FP(10)));
    });
    RunTo(30);
    for (Peer* p : {&a, &b}) {
        EXPECT_EQ(cards[p], (std::vector<std::pair<int, std::string>>{{1, "Fire_Card1"}}));
    }
    EXPECT_EQ(toasts[&a], (std::vector<std::string>{"获取Config/CardConfig/Fire_Card1_Name"}));
    EXPECT_TRUE(toasts[&b].empty()) << "only on the picker's own peer";
}

// One row of the revive table. began and revived are separate because a revive let go halfway has
// begun, and raises its events, without bringing the player back.
struct ReviveCase {
    const char* name;
    std::int64_t distanceRaw;  // from the rescuer to the downed player
    int releaseAfterMs;        // -1: held
    bool revived;
    bool began;
};

class Revives : public Hands, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(Revives, ARevivePicksADownedTeamMateInReachAndBreaksOnRelease) {
    const ReviveCase c = GetParam();
    heroAt[1] = TDVector2(FP(10), FP(10));
    // The distance is stored as a raw fixed-point value and is turned back into a number here.
    heroAt[2] = TDVector2(FP(10) + FP::FromRaw(c.distanceRaw), FP(10));
    StartLevel([](Peer&, engine::Scene&) {});
    const int press = 60;
    play = [&](Peer& p, int tick) {
        // Puts hero 2 down well before the press at tick 60, so that hero 1's hand has checked and
        // chosen him by then.
        if (tick == 25) p.Hero(2)->DestroyProperty(true, false);
        if (tick == press) HandOf(p, 1).PickUp();
        // Held cases carry -1 and never let go. The other one releases the button 1000 ms after
        // the press, before the revive is complete.
        if (c.releaseAfterMs >= 0 && tick == press + TicksFor(c.releaseAfterMs)) HandOf(p, 1).OnButtonUp();
    };
    // Read from the hand itself, so the length of the run follows the set revive time and not a
    // copied number.
    const FP saveTime = [&] {
        A();
        return HandOf(a, 1).savePlayerTime;
    }();
    // A revive time of 3 s, for example, would give 60 + 10 + 3000 / 20 = 220 ticks.
    RunTo(press + 10 + (saveTime * FP(1000)).AsInt() / 20);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_EQ(p->Hero(2)->isDead(), !c.revived);
        EXPECT_EQ(Count(*p, "GameEventOnBeginBeSaved2"), c.began ? 1 : 0);
        // The stop event follows each revive that began, whether it was finished or broken off, so
        // its count equals that of the begin event.
        EXPECT_EQ(Count(*p, "GameEventOnStopBeSaved2"), c.began ? 1 : 0);
        EXPECT_EQ(Count(*p, "DailyTaskEventOnSavePlayer"), c.revived ? 1 : 0);
        // Neither side may stay marked as saving or being saved, however the revive ended.
        EXPECT_FALSE(HandOf(*p, 1).isSaving());
        EXPECT_FALSE(BasePickUpController::IsBeingSaved(*p->Hero(2)));
    }
    EXPECT_EQ(a.events, b.events);
}

// The reach includes its limit: a player exactly 1 away is revived, one 1.01 away is not even
// begun. The case names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Cases, Revives,
                         ::testing::Values(ReviveCase{"OneUnitAwayHeld", FP::One.RawValue(), -1, true, true},
                                           ReviveCase{"ReleasedHalfway", FP::One.RawValue(), 1000, false, true},
                                           ReviveCase{"JustOutOfReach", (FP(101) / FP(100)).RawValue(), -1, false, false}),
                         [](const ::testing::TestParamInfo<ReviveCase>& i) { return std::string(i.param.name); });

// The hand chooses a downed team-mate at its checks; a rescuer moved out of its reach before the
// next check has its press refused, and the hand says so: no pick-up, no revive begun.
TEST_F(Hands, APressOnADownedTeamMateLeftOutOfReachSinceTheCheckIsNoPickUp) {
    heroAt[1] = TDVector2(FP(10), FP(10));
    heroAt[2] = TDVector2(FP(10) + FP::Half, FP(10));
    StartLevel([](Peer&, engine::Scene&) {});
    const int press = 60;
    std::map<Peer*, std::vector<bool>> taken;
    play = [&](Peer& p, int tick) {
        if (tick == 25) p.Hero(2)->DestroyProperty(true, false);
        if (tick != press) return;
        ASSERT_NE(HandOf(p, 1).SelectedItem(), nullptr) << "the downed team-mate is the hand's choice";
        auto* at = p.Hero(1)->GetComponent<sim::TDTransform2D>();
        // Half a unit apart before, the two are now 1.5 apart, beyond the reach of 1. The press
        // follows in the same tick, so the hand still holds its old choice and has to measure
        // again.
        at->SetPosition(at->position() + TDVector2(FP(-1), FP::Zero));
        taken[&p].push_back(HandOf(p, 1).PickUp());
    };
    RunTo(press + 10);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_EQ(taken[p], std::vector<bool>{false});
        // A refused press must leave no trace: no begin event, no saving state, and the team-mate
        // still down.
        EXPECT_EQ(Count(*p, "GameEventOnBeginBeSaved2"), 0);
        EXPECT_FALSE(HandOf(*p, 1).isSaving());
        EXPECT_TRUE(p->Hero(2)->isDead());
    }
    EXPECT_EQ(a.events, b.events);
}

TEST_F(Hands, ATimedInteractionFiresAfterItsTime) {
    heroAt[1] = TDVector2(FP(10), FP(10));
    StartLevel([this](Peer& p, engine::Scene& scene) {
        Item(p, scene, "Held", TriggerType::MaterialFall, "ConfigKey", "Material_Drawing", TDVector2(FP(11), FP(10)))
            .GetComponent<BaseTrigger>()
            ->InteractTime = 3000;
    });
    std::map<Peer*, int> firedAt;
    const int press = 20;
    play = [&](Peer& p, int tick) {
        if (tick == press) HandOf(p, 1).PickUp();
        // Keeps the first tick at which a use is on record. play runs after the hands' update, so
        // a use recorded later in a tick is seen one tick late, which the upper limit below allows
        // for.
        if (firedAt.count(Current()) == 0 && !used[Current()].empty()) firedAt[Current()] = tick;
    };
    RunTo(press + TicksFor(3000) + 5);
    for (Peer* p : {&a, &b}) {
        // One use exactly, though the run goes on for some ticks after the time is up.
        ASSERT_EQ(used[p].size(), 1u);
        EXPECT_GE(firedAt[p], press + TicksFor(3000));
        EXPECT_LE(firedAt[p], press + TicksFor(3000) + 1);
    }
    EXPECT_EQ(a.events, b.events);
}

TEST_F(Hands, AReleasedTimedInteractionDoesNotFire) {
    heroAt[1] = TDVector2(FP(10), FP(10));
    StartLevel([this](Peer& p, engine::Scene& scene) {
        Item(p, scene, "Held", TriggerType::MaterialFall, "ConfigKey", "Material_Drawing", TDVector2(FP(11), FP(10)))
            .GetComponent<BaseTrigger>()
            ->InteractTime = 3000;
    });
    const int press = 20;
    play = [&](Peer& p, int tick) {
        if (tick == press) HandOf(p, 1).PickUp();
        // Let go after 2000 of the 3000 ms. The run goes on to 4000 ms, so an interaction that
        // ignored the release would have fired by then.
        if (tick == press + TicksFor(2000)) HandOf(p, 1).OnButtonUp();
    };
    RunTo(press + TicksFor(4000));
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_TRUE(used[p].empty());
        EXPECT_EQ(Count(*p, "GameEventOnNewTalkBeginTime1"), 1);
        ASSERT_EQ(Count(*p, "GameEventOnNewTalkEndTime1"), 1);
        for (const auto& [tick, e] : p->events) {
            if (e == "GameEventOnNewTalkEndTime1") {
                // The end has to come with the release and not when the full time would have been
                // up.
                EXPECT_EQ(tick, press + TicksFor(2000));
            }
        }
        EXPECT_NE(p->Get<BaseTrigger>("Held"), nullptr);
    }
}

TEST_F(Hands, GoingHomeOutsideTheDreamMapOnlyAnnouncesTheCountdown) {
    heroAt[1] = TDVector2(FP(10), FP(10));
    StartLevel([](Peer&, engine::Scene&) {});
    play = [&](Peer& p, int tick) {
        if (tick == 20) HandOf(p, 1).OnGoHomeBtnClick(*p.Hero(1));
        // The release after 1500 ms has to raise the stop event, and only once.
        if (tick == 20 + TicksFor(1500)) HandOf(p, 1).OnUpGoHomeBtn();
    };
    RunTo(20 + TicksFor(2000));
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_EQ(Count(*p, "GameEventOnBeginGoHome1"), 1);
        EXPECT_EQ(Count(*p, "GameEventOnStopGoHome1"), 1) << "the handle stays after the countdown";
        // He has not moved: outside the dream map the countdown ends without a jump.
        EXPECT_EQ(p->Hero(1)->pos(), TDVector2(FP(10), FP(10)));
    }
}

TEST_F(Hands, AnNpcWithThePickUpFlagFiresOnlyTheAutoTriggersItStandsIn) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        // The two NPCs differ in the flag and in their place; each has an automatic trigger right
        // under him, so only the flag can decide whether it fires.
        for (const auto& [name, flag, at] : {std::tuple{"Helper", true, TDVector2(FP(20), FP(20))},
                                             std::tuple{"Idle", false, TDVector2(FP(30), FP(20))}}) {
            engine::GameObject& npc = Add(p, scene, name, at);
            npc.AddComponent<sim::FastPhysicsItem>().SetSize(TDVector2(FP(1), FP(1)));
            npc.AddComponent<NpcPickUpController>().isPickUpTrigger = flag;
            npc.AddComponent<BaseStateManager>();
            npc.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
        }
        const auto banner = [&](const std::string& text, TriggerWay way, TDVector2 at) {
            engine::GameObject& o = Add(p, scene, text, at);
            o.SetLayer(kTriggerLayer);
            o.AddComponent<sim::FastPhysicsItem>().SetSize(TDVector2(FP(1), FP(1)));
            auto& t = o.AddComponent<BaseTrigger>();
            t.triggerType = TriggerType::ShowBanner;
            t.triggerWay = way;
            o.AddComponent<BuilderCreateSerializeData>().Set("BannerTextKey", text).Set("BannerColorKey", "3");
        };
        // Of the four, only this one may fire. "Button" lies at the same place but waits for a
        // press, "Near" is 2 away so the one-unit boxes do not touch, and "IdleInside" lies under
        // the NPC without the flag.
        banner("Inside", TriggerWay::PlayerInsideAutoTrigger, TDVector2(FP(20), FP(20)));
        banner("Button", TriggerWay::PlayerTrigger, TDVector2(FP(20), FP(20)));
        banner("Near", TriggerWay::PlayerInsideAutoTrigger, TDVector2(FP(22), FP(20)));
        banner("IdleInside", TriggerWay::PlayerInsideAutoTrigger, TDVector2(FP(30), FP(20)));
    });
    RunTo(40);
    for (Peer* p : {&a, &b}) {
        // Exactly one in 40 ticks: standing inside the trigger does not fire it over and over.
        ASSERT_EQ(p->banners.size(), 1u);
        EXPECT_EQ(p->banners[0].second, "Inside");
    }
    EXPECT_EQ(a.banners, b.banners);
}

// The star effect's parts learn whom they follow.
class FollowRecorder final : public engine::Component, public ICloneObj {
public:
    void Init(const BaseCloneData& data) override {
        // Other kinds of clone data are passed over and leave followed null.
        if (const auto* d = dynamic_cast<const PropertyHolderCloneData*>(&data)) followed = d->holder.Get();
    }
    PropertyHolder* followed = nullptr;
};

class Coins : public Hands {
protected:
    // Makes a bare object in the first loaded scene, with only the recorder on it, and keeps it
    // under the peer whose turn is running.
    engine::GameObject* InstantiateStarEffect(const std::string& effectPath) override {
        engine::GameObject& o = world.World().CreateObject(effectPath, *world.World().LoadedScenes().front());
        o.AddComponent<FollowRecorder>();
        effects[Current()].emplace_back(o);
        return &o;
    }
    std::map<Peer*, std::vector<engine::Ref<engine::GameObject>>> effects;
};

TEST_F(Coins, SoulAndStarCoinsPayTheirOwnCurrency) {
    // The energy display's events after the pick-up (the characters raise their own at start).
    int energyEvents = 0;
    // Set just before the pick-up, so that energy events raised while the level starts are left
    // out of the count.
    bool pickedUp = false;
    const std::string energy = SoulItem::kEnergyChangeEvent;
    listeners.emplace_back(energy, core::EventDispatcher::Instance().AddListener<PropertyHolder*>(
                                       energy, [&](PropertyHolder* h) { energyEvents += pickedUp && h && h->index == 1; }));
    // Loaded before the level starts. The rows give the soul 5 and the two stars 0 and 2, which
    // are the amounts checked at the end.
    config::GoldConfig::LoadInstance(
        "Gold_Small$Assets.Resources.Prefab.Battle.MapItem.Gold.GoldSmall.prefab$5$0$0$$$\n"
        "Soul_Five$Soul.prefab$5$1$1$$$\n"
        "Star_None$Star.prefab$0$2$2$$$\n"
        "Star_Two$Star.prefab$2$2$2$$$\n");
    StartLevel([this](Peer& p, engine::Scene& scene) {
        Add(p, scene, "Soul", TDVector2(FP(30), FP(30))).AddComponent<SoulItem>().goldId = "Soul_Five";
        Add(p, scene, "Star", TDVector2(FP(31), FP(30))).AddComponent<StarItem>().goldId = "Star_None";
    });
    play = [&](Peer& p, int tick) {
        if (tick != 20) return;
        pickedUp = true;
        PropertyHolder& hero = *p.Hero(1);
        const auto& gold = config::GoldConfig::Current();
        // The row is passed in directly, so the amount comes from it and not from the coin's
        // goldId. That lets the one Star object be picked up with both star rows.
        p.Get<SoulItem>("Soul")->HolderPickUp(*gold.Get("Soul_Five"), hero);
        p.Get<StarItem>("Star")->HolderPickUp(*gold.Get("Star_None"), hero);
        p.Get<StarItem>("Star")->HolderPickUp(*gold.Get("Star_Two"), hero);
    };
    // Stops five ticks after the pick-up, before the delay of the energy display has passed; the
    // second run goes beyond it.
    RunTo(25);
    EXPECT_EQ(energyEvents, 0) << "the energy display waits 0.2 s of real time";
    RunTo(40);
    EXPECT_EQ(energyEvents, 1) << "on the picker's peer only";
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        // A star effect per star coin on every peer, following the picker.
        ASSERT_EQ(effects[p].size(), 2u);
        for (const auto& e : effects[p]) EXPECT_EQ(e.Get()->GetComponent<FollowRecorder>()->followed, p->Hero(1));
        // Each coin pays into its own account: 5 energy from the soul, 0 + 2 stars from the two
        // pick-ups, and the money stays at 0.
        EXPECT_EQ(p->Hero(1)->cardPackageEnergyNum, 5);
        EXPECT_EQ(p->Hero(1)->money(), 0);
        EXPECT_EQ(p->Hero(1)->star(), 2);
        EXPECT_EQ(Count(*p, "GameEventOnPickUpStar1"), 1) << "a star coin of 0 raises nothing";
    }
    SoulItem* soul = A().Get<SoulItem>("Soul");
    // Halfway through the change the sprite stands at three quarters of its size. ResetObj has to
    // bring it back to full size.
    soul->Change(0.5F);
    EXPECT_FLOAT_EQ(soul->spriteScale, 0.75F);
    soul->ResetObj();
    EXPECT_FLOAT_EQ(soul->spriteScale, 1.0F);
}

}  // namespace
}  // namespace battle::level::test
