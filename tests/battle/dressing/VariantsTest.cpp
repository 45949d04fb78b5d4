/*
 * Checks that weighted variant choice depends only on the seed and never on whether a peer draws
 * graphics. One test feeds fixed draws to the choice itself. Another builds the same scene twice
 * from one seed, with and without renderers, and compares the variants shown, the random stream
 * positions and the draws that follow. The random streams are shared global state, so each run
 * seeds and initialises them before it draws. The last test covers how an object variant switches
 * its objects.
 */
#include "battle/dressing/Variants.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Logger.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/math/TDRandom.h"

namespace battle::dressing {
namespace {

TEST(VariantChoice, DrawsFallIntoTheirWeights) {
    struct Case {
        std::vector<int> weights;
        int draw;
        int index;
    };
    // With weights 30, 50, 20 the ranges are 0-29, 30-79 and 80-99, and the cases sit on both
    // sides of each border. A draw past the total, 85 against 80, falls back to index 0, as does
    // an empty list.
    const std::vector<Case> cases = {
        {{30, 50, 20}, 0, 0},  {{30, 50, 20}, 29, 0}, {{30, 50, 20}, 30, 1}, {{30, 50, 20}, 79, 1},
        {{30, 50, 20}, 80, 2}, {{30, 50, 20}, 99, 2}, {{30, 50}, 85, 0},     {{}, 42, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BaseRandom::ChooseIndex(c.weights, c.draw), c.index) << "draw " << c.draw;
    }
}

// What one peer ends with: the variants shown, the next draws of the normal stream and a
// checksum over every stream's position.
struct PeerResult {
    std::vector<int> shown;
    std::vector<int> laterDraws;
    std::uint64_t checksum = 0;
    // The defaulted comparison covers all three fields, so a field added later takes part in the
    // peer check by itself.
    bool operator==(const PeerResult&) const = default;
};

std::uint64_t StreamChecksum() {
    std::uint64_t h = 1469598103934665603ULL;
    // Folds a value in one byte at a time, lowest first. The multiply after each xor makes the
    // result depend on order, so two streams with swapped states do not simply cancel out.
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ULL;
        }
    };
    // Covers the streams of all seed types, not just Normal, so a peer that drew from the wrong
    // stream is noticed too.
    for (int i = 0; i < sim::kRandomSeedTypeCount; ++i) {
        const sim::TDRandom& stream = sim::TDRandom::Stream(static_cast<sim::RandomSeedType>(i));
        mix(stream.PeekNext());
        mix(static_cast<std::uint64_t>(stream.StateIndex()));
    }
    return h;
}

// A battle scene with drawn sprite and object variants, one fixed by position and a bullet;
// a headless peer's objects carry no renderer.
PeerResult RunPeer(int seed, bool headless) {
    engine::Logger::SetConsoleOutput(false);
    // The seed has to be in place before Init, which sets the streams up from it.
    sim::TDRandom::RandomSeed = seed;
    sim::TDRandom::Init();
    engine::ManualClock clock;
    engine::World world{clock};
    auto sprite = [](const char* name) {
        auto made = engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, engine::Color::White()));
        made->name = name;
        return std::shared_ptr<const engine::Sprite>(made);
    };
    std::vector<BaseRandom*> all;
    for (int i = 0; i < 6; ++i) {
        engine::GameObject& go = world.CreateObject("Stone" + std::to_string(i));
        // This is the only difference in setup between the two peers. The choice must use the same
        // draws when there is no renderer to show it.
        if (!headless) go.AddComponent<engine::SpriteRenderer>();
        auto& r = go.AddComponent<SpriteRandom>();
        r.sprites = {sprite("a"), sprite("b"), sprite("c")};
        r.randomProbabilities = {30, 50, 20};
        r.isTandemRandom = true;
        all.push_back(&r);
    }
    engine::GameObject& grass = world.CreateObject("Grass");
    // The host is inactive while the scene is picked, so the peers must also agree on variants
    // under an inactive object.
    grass.SetActive(false);
    auto& tufts = grass.AddComponent<GameObjectRandom>();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& tuft = world.CreateObject("Tuft");
        tuft.GetTransform().SetParent(&grass.GetTransform());
        tufts.objList.emplace_back(&tuft);
    }
    tufts.randomProbabilities = {10, 10, 80};
    tufts.isTandemRandom = true;
    all.push_back(&tufts);
    engine::GameObject& saved = world.CreateObject("Saved");
    // isTandemRandom is left unset here, which makes this the decoration that is not drawn. It
    // lands at index 7 of the list, after six stones and the grass.
    auto& fixed = saved.AddComponent<SpriteRandom>();
    fixed.sprites = {sprite("x")};
    fixed.randomProbabilities = {100};
    all.push_back(&fixed);

    // The scene is picked before the bullet exists, so the bullet needs its own call below. Both
    // peers must keep this order, since each pick continues the stream where the last one stopped.
    PickTandemVariants(world.ActiveScene());
    engine::GameObject& bullet = world.CreateObject("Bullet");
    auto& trail = bullet.AddComponent<SpriteRandom>();
    trail.sprites = {sprite("t1"), sprite("t2")};
    trail.randomProbabilities = {50, 50};
    trail.isTandemRandom = true;
    all.push_back(&trail);
    PickTandemVariants(bullet);

    PeerResult result;
    for (const BaseRandom* r : all) result.shown.push_back(r->shownIndex());
    if (!headless) {
        // Limited to the first six entries because only those are SpriteRandom stones with a
        // renderer; the cast below relies on it. Sprites are compared by address, so an
        // equal-looking copy would not pass.
        for (std::size_t i = 0; i < 6; ++i) {
            const auto* shown = all[i]->GetComponent<engine::SpriteRenderer>()->sprite.get();
            EXPECT_EQ(shown, static_cast<SpriteRandom*>(all[i])->sprites[static_cast<std::size_t>(all[i]->shownIndex())].get());
        }
    }
    // Taken before the later draws, which move the Normal stream on.
    result.checksum = StreamChecksum();
    for (int i = 0; i < 8; ++i) result.laterDraws.push_back(sim::TDRandom::Range(0, 1000000, sim::RandomSeedType::Normal));
    return result;
}

TEST(TandemVariants, DrawingAndHeadlessPeersAgree) {
    const PeerResult drawing = RunPeer(20261228, false);
    const PeerResult headless = RunPeer(20261228, true);
    EXPECT_EQ(drawing, headless);
    // The position-fixed decoration keeps what was saved; the drawn ones moved the stream.
    EXPECT_EQ(drawing.shown[7], -1);
    // Starting again from the same seed gives the first draw of an untouched stream. Had the
    // variants used no draws, it would equal the first later draw.
    sim::TDRandom::RandomSeed = 20261228;
    sim::TDRandom::Init();
    EXPECT_NE(sim::TDRandom::Range(0, 1000000, sim::RandomSeedType::Normal), drawing.laterDraws[0]);
}

TEST(TandemVariants, ObjectVariantShowsExactlyOne) {
    engine::ManualClock clock;
    engine::World world{clock};
    engine::GameObject& host = world.CreateObject("Host");
    auto& variants = host.AddComponent<GameObjectRandom>();
    std::vector<engine::GameObject*> objs;
    for (int i = 0; i < 3; ++i) {
        objs.push_back(&world.CreateObject("V"));
        variants.objList.emplace_back(objs.back());
    }
    variants.SetData(1);
    EXPECT_EQ((std::vector<bool>{objs[0]->ActiveSelf(), objs[1]->ActiveSelf(), objs[2]->ActiveSelf()}),
              (std::vector<bool>{false, true, false}));
    // An index past the three objects is accepted and hides them all, including the one shown by
    // the call before.
    variants.SetData(5);
    EXPECT_EQ((std::vector<bool>{objs[0]->ActiveSelf(), objs[1]->ActiveSelf(), objs[2]->ActiveSelf()}),
              (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace battle::dressing
