// Items several characters want in one tick: one winner per item, drawn alike on both peers.
#include "LevelObjectsPeers.h"
#include "battle/levelobjects/PickUpManager.h"
#include "sim/broadphase/FastPhysicsItem.h"

namespace battle::level::test {
namespace {

// A hand that asks for one item and records what it got.
class TestRequester final : public sim::TandemBehaviour, public IPickUpRequester {
public:
    // Shared by the hands of both peers, so the callback has to find out for itself which peer is
    // running. Until a test sets it, a take goes unrecorded.
    static inline std::function<void(const std::string& hand, const std::string& item)> onTake;
    engine::Ref<sim::FastPhysicsItem> want;
    sim::FastPhysicsItem* SelectedItem() override { return want.Get(); }
    void RunPickUpAction(sim::FastPhysicsItem& item) override {
        if (onTake) onTake(GetGameObject().Name(), item.GetGameObject().Name());
    }
};

class PickUps : public LevelObjectsPeers {
protected:
    void TearDown() override {
        // Cleared before the base teardown, because the callback refers to a local of the test
        // body that no longer exists here.
        TestRequester::onTake = nullptr;
        LevelObjectsPeers::TearDown();
    }
};

TEST_F(PickUps, ContestedItemsGoToOneRequesterEachInItemOrder) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        for (const char* item : {"Sword", "Axe"}) {
            Add(p, scene, item, TDVector2(FP(4), FP(4))).AddComponent<sim::FastPhysicsItem>().size = TDVector2(FP(1), FP(1));
        }
        for (const char* hand : {"Hand1", "Hand2", "Hand3"}) Add(p, scene, hand, TDVector2(FP(3), FP(3))).AddComponent<TestRequester>();
    });
    std::map<Peer*, std::vector<std::pair<std::string, std::string>>> taken;
    // Filed under the peer whose tick is running, so the two histories can be checked apart and
    // then compared.
    TestRequester::onTake = [&](const std::string& hand, const std::string& item) { taken[Current()].emplace_back(hand, item); };
    script = [](Peer& p, int tick) {
        auto want = [&p](const char* hand, const char* item) {
            auto* r = p.Get<TestRequester>(hand);
            r->want = engine::Ref<sim::FastPhysicsItem>(*p.Get<sim::FastPhysicsItem>(item));
            PickUpManager::Instance()->AddPickUpController(*r);
        };
        // Broadphase indices as registration would give them; the higher one is asked for first.
        if (tick == 19) {
            // Set one tick ahead of the requests. With 7 and 3, Axe is the low item and Sword the
            // high one, the reverse of the order in which they were added.
            p.Get<sim::FastPhysicsItem>("Sword")->index = 7;
            p.Get<sim::FastPhysicsItem>("Axe")->index = 3;
        }
        const bool swordLow = p.Get<sim::FastPhysicsItem>("Sword")->index < p.Get<sim::FastPhysicsItem>("Axe")->index;
        const char* low = swordLow ? "Sword" : "Axe";
        const char* high = swordLow ? "Axe" : "Sword";
        if (tick == 20) {
            // The request for the high item comes first, so serving requests in order of arrival
            // would put it at the head of the record. Hand1 and Hand2 contest the low item.
            want("Hand3", high);
            want("Hand1", low);
            want("Hand2", low);
        }
        if (tick == 22) want("Hand3", low);
    };
    RunTo(25);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        const bool swordLow = p->Get<sim::FastPhysicsItem>("Sword")->index < p->Get<sim::FastPhysicsItem>("Axe")->index;
        const std::string low = swordLow ? "Sword" : "Axe";
        const std::string high = swordLow ? "Axe" : "Sword";
        // Two takes come from tick 20, one per item, and one from tick 22. The loser of the
        // contest gets nothing, then or later.
        ASSERT_EQ(taken[p].size(), 3u);
        // Items in ascending broadphase index, not in the order of the requests.
        EXPECT_EQ(taken[p][0].second, low);
        // The winner is drawn, so either hand will do here; the last check demands that both peers
        // drew the same one.
        EXPECT_TRUE(taken[p][0].first == "Hand1" || taken[p][0].first == "Hand2");
        EXPECT_EQ(taken[p][1], (std::pair<std::string, std::string>{"Hand3", high}));
        EXPECT_EQ(taken[p][2], (std::pair<std::string, std::string>{"Hand3", low})) << "a later tick is a new batch";
    }
    EXPECT_EQ(taken[&a], taken[&b]);
}

}  // namespace
}  // namespace battle::level::test
