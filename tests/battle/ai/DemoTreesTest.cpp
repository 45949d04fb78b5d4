#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "battle/ai/HeadlessAiScene.h"
#include "battle/ai/TreeTestSupport.h"

using namespace aitest;
using battle::ai::HeadlessAiScene;
using battle::ai::HeadlessAiUnit;
using sim::FP;
using sim::TDVector2;

namespace {

std::string TreeDir() {
    const char* root = std::getenv("GAME_SOURCE_DIR");
    return std::string(root ? root : ".") + "/assets/AITree";
}

// One peer: a player walking through a pack of demo monsters and the boss.
struct Peer {
    explicit Peer(int seed) : scene(seed) {
        scene.manager.observer = &recorder;
        std::string error;
        loaded = scene.LoadTreeDirectory(TreeDir(), error);
        EXPECT_TRUE(loaded) << error;
        player = &scene.AddUnit("player", TDVector2(FP(0), FP(0)), 8);
        player->hp = player->maxHp = 100000;
        caller = &scene.AddUnit("caller", TDVector2(FP(3), FP(0)), 10);
        helper = &scene.AddUnit("helper", TDVector2(FP(-9), FP(4)), 10);
        chaser = &scene.AddUnit("chaser", TDVector2(FP(5), FP(-3)), 10);
        boss = &scene.AddUnit("boss", TDVector2(FP(8), FP(6)), 10);
        scene.AddController(*caller, "Assets.Resources.AITree.Monster.PackCaller.asset");
        // The helper cannot see the player from where it stands (4 unit square).
        scene.AddController(*helper, "Assets.Resources.AITree.Monster.PackCaller.asset");
        scene.AddController(*chaser, "Assets.Resources.AITree.Monster.MeleeChaser.asset");
        scene.AddController(*boss, "Assets.Resources.AITree.Boss.Boss.asset");
    }
    void Tick(int tick) {
        // The player strafes: the same scripted input on both peers.
        player->moveDirection = TDVector2::zero;
        scene.Tick();
        player->pos = player->pos + TDVector2(tick % 100 < 50 ? FP::EN2 : -FP::EN2, FP(0));
    }
    HeadlessAiScene scene;
    Recorder recorder;
    bool loaded = false;
    HeadlessAiUnit* player = nullptr;
    HeadlessAiUnit* caller = nullptr;
    HeadlessAiUnit* helper = nullptr;
    HeadlessAiUnit* chaser = nullptr;
    HeadlessAiUnit* boss = nullptr;
};

TEST(DemoTreesTest, MonstersChaseAttackAndCallForHelpIdenticallyOnTwoPeers) {
    Peer a(2024);
    Peer b(2024);
    ASSERT_TRUE(a.loaded && b.loaded);
    const TDVector2 helperStart = a.helper->pos;
    bool helperCalled = false;
    for (int tick = 0; tick < 600; ++tick) {
        a.Tick(tick);
        b.Tick(tick);
        ASSERT_EQ(a.scene.Checksum(), b.scene.Checksum()) << "tick " << tick;
        ASSERT_EQ(a.recorder.Take(), b.recorder.Take()) << "tick " << tick;
        helperCalled |= a.helper->tree->callHelpHolderIndex == a.player->index;
    }
    EXPECT_TRUE(helperCalled);
    // The helper sees no enemy in its own square, so it records the call but keeps its post.
    for (HeadlessAiUnit* m : {a.caller, a.chaser, a.boss}) {
        EXPECT_GT(m->attacks, 0) << m->name;
        EXPECT_EQ(m->tree->targetIndex, a.player->index) << m->name;
    }
    EXPECT_EQ(a.helper->pos, helperStart);
    EXPECT_LT(a.player->hp, a.player->maxHp);
    EXPECT_EQ(a.boss->pos.x.RawValue(), b.boss->pos.x.RawValue());
}

TEST(DemoTreesTest, DifferentSeedsTakeDifferentBossPatterns) {
    Peer a(1);
    Peer b(2);
    bool differ = false;
    for (int tick = 0; tick < 600 && !differ; ++tick) {
        a.Tick(tick);
        b.Tick(tick);
        differ = a.recorder.Take() != b.recorder.Take();
    }
    EXPECT_TRUE(differ);
}

// A hero standing against the boss holds it where it stands (the bodies collide): whatever
// pattern the boss draws first, it fights the hero in reach rather than walking at it forever.
TEST(DemoTreesTest, TheBossHeldByAHeroInReachFightsItWhateverItDraws) {
    for (int seed = 1; seed <= 24; ++seed) {
        HeadlessAiScene scene(seed);
        std::string error;
        ASSERT_TRUE(scene.LoadTreeDirectory(TreeDir(), error)) << error;
        HeadlessAiUnit& hero = scene.AddUnit("hero", TDVector2(FP(0), FP(0)), 8);
        hero.hp = hero.maxHp = 100000;
        HeadlessAiUnit& boss = scene.AddUnit("boss", TDVector2(FP(0), FP(3) / FP(2)), 10);
        scene.AddController(boss, "Assets.Resources.AITree.Boss.Boss.asset");
        // The grid's path: the centre of the next cell toward the hero, then the hero's.
        scene.pathAnswerer = [](const battle::ai::AiPathRequest& r) {
            return std::optional<std::vector<TDVector2>>(std::vector<TDVector2>{r.start + (r.end - r.start).normalized() * (FP(3) / FP(4)), r.end});
        };
        const TDVector2 held = boss.pos;
        for (int tick = 0; tick < 500; ++tick) {
            scene.Tick();
            boss.pos = held;
        }
        EXPECT_GT(boss.attacks, 0) << "seed " << seed;
    }
}

// One peer: a hero walking its pet (the shipped pet tree, joined to the hero as a summon is).
struct PetPeer {
    PetPeer() : scene(7) {
        std::string error;
        loaded = scene.LoadTreeDirectory(TreeDir(), error);
        EXPECT_TRUE(loaded) << error;
        hero = &scene.AddUnit("hero", TDVector2(FP(0), FP(0)), 8);
        scene.players.push_back(hero->index);
        pet = &scene.AddUnit("pet", TDVector2(FP(1), FP(1)), 10);
        pet->speed = FP(1);  // while it follows, the pet walks at its owner's pace
        auto mind = std::make_unique<battle::ai::BaseAIController>(*pet, scene, scene, scene.context, scene.manager);
        mind->behaviorTree.InitClone(hero->index, 0);
        scene.AdoptController(*pet, std::move(mind), "Assets.Resources.AITree.Pet.PetFollow.asset");
    }
    // The hero walks right facing right for two seconds, stands for four, then walks up.
    void Tick(int tick) {
        scene.Tick();
        if (tick < 100) {
            hero->facing = FP(0);
            hero->pos = hero->pos + TDVector2(FP(3) / FP(50), FP(0));
        } else if (tick >= 300) {
            hero->facing = FP(90);
            hero->pos = hero->pos + TDVector2(FP(0), FP(3) / FP(50));
        }
    }
    HeadlessAiScene scene;
    bool loaded = false;
    HeadlessAiUnit* hero = nullptr;
    HeadlessAiUnit* pet = nullptr;
};

TEST(DemoTreesTest, ThePetFollowsItsOwnerIntoItsSlotAlikeOnTwoPeers) {
    PetPeer a;
    PetPeer b;
    ASSERT_TRUE(a.loaded && b.loaded);
    // The summon joins the hero's camp and lines up behind it as a pet.
    EXPECT_EQ(a.pet->layer, 8);
    EXPECT_EQ(a.pet->belongPlayerHolderIndex, a.hero->index);
    std::vector<std::pair<std::int64_t, std::int64_t>> trail;
    for (int tick = 0; tick < 400; ++tick) {
        a.Tick(tick);
        b.Tick(tick);
        ASSERT_EQ(a.scene.Checksum(), b.scene.Checksum()) << "tick " << tick;
        if (tick % 50 == 49) trail.emplace_back(a.pet->pos.x.RawValue(), a.pet->pos.y.RawValue());
        // The hero standing at (6, 0) facing right: the pet stands in its slot two units behind,
        // within the half unit its walk ends at.
        if (tick == 299) {
            EXPECT_LE(TDVector2::DistanceSquared(a.pet->pos, TDVector2(FP(4), FP(0))), FP::Quarter);
        }
    }
    EXPECT_TRUE(a.pet->isPet);
    EXPECT_EQ(a.pet->petOwner, a.hero->index);
    // Raw positions each second: the walk after the hero, the slot while the hero stands, the
    // walk up behind it.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{
        {1879402176, 309235337},  {14752589239, 556935}, {15267985299, 432488},     {15267985299, 432488},
        {15267985299, 432488},   {15267985299, 432488}, {25097933950, 1439831619}, {25765796181, 14279835406}};
    EXPECT_EQ(trail, expected);
    EXPECT_EQ(b.pet->pos, a.pet->pos);
}

// A monster near the standing hero: the pet leaves its slot, bites it with its skill until it
// falls, then goes back behind the hero. A monster far from the hero is left alone.
TEST(DemoTreesTest, ThePetBitesAMonsterNearItsOwnerThenGoesBackToItsSlotAlikeOnTwoPeers) {
    struct Fight {
        PetPeer peer;
        HeadlessAiUnit* near = nullptr;
        HeadlessAiUnit* far = nullptr;
        Fight() {
            near = &peer.scene.AddUnit("near", TDVector2(FP(3), FP(2)), 10);
            far = &peer.scene.AddUnit("far", TDVector2(FP(30), FP(0)), 10);
            near->hp = near->maxHp = 18;
            peer.pet->attackDamage = 4;
            peer.pet->attackRange = FP(3) / FP(2);
        }
    };
    Fight a;
    Fight b;
    ASSERT_TRUE(a.peer.loaded && b.peer.loaded);
    std::vector<int> biteTicks;
    int lastAttacks = 0;
    for (int tick = 0; tick < 500; ++tick) {
        // The hero stands at the origin facing right.
        a.peer.scene.Tick();
        b.peer.scene.Tick();
        ASSERT_EQ(a.peer.scene.Checksum(), b.peer.scene.Checksum()) << "tick " << tick;
        if (a.peer.pet->attacks != lastAttacks) biteTicks.push_back(tick);
        lastAttacks = a.peer.pet->attacks;
    }
    // Five bites of 4 take the 18 hit points to -2, half a second apart once in reach.
    EXPECT_EQ(a.peer.pet->attacks, 5);
    EXPECT_EQ(a.near->hp, -2);
    EXPECT_EQ(a.far->hp, a.far->maxHp);
    EXPECT_EQ(biteTicks, (std::vector<int>{90, 116, 142, 168, 194}));
    EXPECT_EQ(b.peer.pet->attacks, a.peer.pet->attacks);
    EXPECT_EQ(b.near->hp, a.near->hp);
    // Back in its slot two units behind the hero.
    EXPECT_LE(TDVector2::DistanceSquared(a.peer.pet->pos, TDVector2(FP(-2), FP(0))), FP::Quarter);
    EXPECT_TRUE(a.peer.pet->isPet);
    EXPECT_EQ(b.peer.pet->pos, a.peer.pet->pos);
}

}  // namespace
