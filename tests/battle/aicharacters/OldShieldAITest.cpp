// A summoned shield: it joins its summoner's camp at its scaled offset, keeps its side of it
// within each quarter turn of the facing, and goes when the summoner does.
#include <gtest/gtest.h>

#include "battle/aicharacters/OldShieldAI.h"
#include "battle/ai/SpecialAIControllers.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/SerializeData.h"
#include "common/LogCapture.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"
#include "view/sorting/SpriteSorting.h"

namespace {

using battle::PropertyHolder;
using battle::ai::OldShieldAIBehaviour;
using sim::FP;
using sim::TDVector2;

class OldShieldAITest : public ::testing::Test {
protected:
    void SetUp() override {
        battle::PropertyManager::ResetFallbackForTesting();
        scene_ = &world_.AddScene("Battle");
        engine::GameObject& o = world_.World().CreateObject("Knight", *scene_);
        o.SetLayer(8);
        o.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(2), FP(3)));
        physics = &o.AddComponent<battle::BasePhysicsController>();
        owner = &o.AddComponent<PropertyHolder>();
        owner->index = 1;
        owner->scaleMul = FP(2);
        battle::PropertyManager::Instance().Register(1, *owner);

        engine::GameObject& s = world_.World().CreateObject("Shield", *scene_);
        s.SetLayer(10);
        s.AddComponent<sim::TDTransform2D>();
        s.AddComponent<battle::level::SerializeData>().Set("OffsetX", "1000").Set("OffsetY", "0").Set("BaseRotation", "30");
        sprite = &world_.World().CreateObject("Sprite", *scene_);
        sprite->SetParent(&s, false);
        sprite->GetTransform().SetLocalPosition({0.1f, 0.2f, 0});
        sprite->AddComponent<view::SpriteRendererSortingLayer>();
        // As on a template: the holder finds the shield among its processes when it wakes.
        shield = &s.AddComponent<OldShieldAIBehaviour>();
        holder = &s.AddComponent<PropertyHolder>();
        holder->index = 101;
        battle::PropertyManager::Instance().Register(101, *holder);
    }
    void TearDown() override { battle::PropertyManager::ResetFallbackForTesting(); }

    void Summon() {
        battle::PropertyHolderCloneData data;
        data.holder = owner;
        shield->Init(data);
    }
    TDVector2 ShieldAt() const { return holder->tdTransform2D()->position(); }

    sim::test::TestWorld world_;
    engine::Scene* scene_ = nullptr;
    battle::BasePhysicsController* physics = nullptr;
    PropertyHolder* owner = nullptr;
    PropertyHolder* holder = nullptr;
    engine::GameObject* sprite = nullptr;
    OldShieldAIBehaviour* shield = nullptr;
};

TEST_F(OldShieldAITest, TheShieldTakesItsSummonersCampAndKeepsItsSideWithinEachQuarterTurn) {
    // From its template: the offset and turn of its keys, the sprite recorded and hidden.
    const TDVector2 base(core::Utils::ToMilliFP(1000), FP(0));
    const TDVector2 scaled = base * FP(2);
    EXPECT_EQ(shield->baseOffset, base);
    EXPECT_EQ(shield->baseRotation, FP(30));
    EXPECT_EQ(shield->spriteObj.Get(), sprite);
    EXPECT_FLOAT_EQ(shield->baseSpriteLocalPos.x, 0.1f);
    EXPECT_FALSE(sprite->ActiveSelf());

    Summon();
    EXPECT_EQ(holder->GetGameObject().Layer(), 8);
    EXPECT_EQ(shield->belongHolder.Get(), owner);
    EXPECT_EQ(shield->offset, scaled);  // scaled with the summoner
    EXPECT_EQ(ShieldAt(), TDVector2(FP(2), FP(3)) + scaled);
    EXPECT_EQ(shield->sortingLayer->referenceTra.Get(), &owner->GetGameObject());

    struct Case {
        int facing;
        int tilt;
    };
    for (const Case& c : {Case{0, 0}, Case{100, 10}, Case{44, 44}, Case{45, -45}, Case{-10, -10}, Case{270, 0}}) {
        physics->direction1RotationZ = FP(c.facing);
        shield->OnSyncedUpdate();
        EXPECT_EQ(shield->rotation, FP(30 + c.tilt)) << c.facing;
        EXPECT_EQ(ShieldAt(), TDVector2(FP(2), FP(3)) + TDVector2::RotateByPoint(scaled, TDVector2::zero, FP(c.tilt)))
            << c.facing;
    }
    EXPECT_FALSE(holder->isDead());
}

TEST_F(OldShieldAITest, TheShieldGoesWhenItsSummonerDisappearsAndTakesBackItsSprite) {
    Summon();
    sprite->SetActive(true);
    sprite->SetParent(nullptr, true);  // as the view's holder of the owner's shields has it
    owner->isDisappear = true;
    testcommon::LogCapture quiet;  // no lockstep: the death's timers are refused
    shield->OnSyncedUpdate();
    EXPECT_TRUE(holder->isDead());
    EXPECT_EQ(sprite->GetTransform().Parent(), &holder->GetGameObject().GetTransform());
    EXPECT_FALSE(sprite->ActiveSelf());
}

}  // namespace
