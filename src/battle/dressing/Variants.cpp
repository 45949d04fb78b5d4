/*
 * Turns one draw from 0 to 99 into a variant index and hands it to SetData, which the subclasses
 * implement by swapping a sprite or switching objects on and off. The source of the draw is the
 * only difference between the paths: ChooseByPosition seeds the engine random first, while
 * PickTandemVariants passes in the lockstep's generator.
 */
#include "battle/dressing/Variants.h"

#include <cmath>

#include "core/debug/PluginUtils.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/math/TDRandom.h"

namespace battle::dressing {

void BaseRandom::DescribeFields(engine::FieldList<BaseRandom>& f) {
    f.Add("randomProbabilities", &BaseRandom::randomProbabilities)
        .Add("isBaseOnPosition", &BaseRandom::isBaseOnPosition)
        .Add("isTandemRandom", &BaseRandom::isTandemRandom);
}

int BaseRandom::ChooseIndex(std::span<const int> weights, int randomInt) {
    // Each weight passed is taken off the draw. With weights 20, 30, 50 a draw of 45 fails the
    // first, becomes 25 and gives index 1; a draw of exactly 20 also gives 1.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (randomInt < weights[i]) return static_cast<int>(i);
        randomInt -= weights[i];
    }
    return 0;
}

void BaseRandom::SetSpriteThroughRandomProbabilities(const std::function<int(int, int)>& randomFunc) {
    const int r = randomFunc ? randomFunc(0, 100) : engine::Random::Engine().Range(0, 100);
    shownIndex_ = RandomProbabilitiesChooseIndex(r);
    SetData(shownIndex_);
}

void BaseRandom::ChooseByPosition() {
    const int count = GetDataCount();
    if (!isBaseOnPosition || count == 0 || count != static_cast<int>(randomProbabilities.size())) return;
    const engine::Vector3 p = GetTransform().Position();
    // Seeding right before the draw makes the pick repeatable. Objects at (3.7, -2.4) and (3.1,
    // -2.9) both seed with 3 and -2, so with equal weights they show the same variant.
    core::PluginUtils::SetVessaRandomSeed(static_cast<int>(std::trunc(p.x)), static_cast<int>(std::trunc(p.y)));
    SetSpriteThroughRandomProbabilities();
}

void SpriteRandom::DescribeFields(engine::FieldList<SpriteRandom>& f) {
    f.Inherit<BaseRandom>().Add("sprites", &SpriteRandom::sprites);
}

void SpriteRandom::SetData(int index) {
    // Recorded before the range check, so shownIndex reports the index even when no sprite is set.
    shownIndex_ = index;
    if (index < 0 || index >= GetDataCount()) return;
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->sprite = sprites[static_cast<std::size_t>(index)];
}

void GameObjectRandom::DescribeFields(engine::FieldList<GameObjectRandom>& f) {
    f.Inherit<BaseRandom>().Add("objList", &GameObjectRandom::objList);
}

void GameObjectRandom::SetData(int index) {
    shownIndex_ = index;
    for (std::size_t i = 0; i < objList.size(); ++i) {
        if (engine::GameObject* o = objList[i].Get()) o->SetActive(static_cast<int>(i) == index);
    }
}

void PickTandemVariants(engine::GameObject& root) {
    for (BaseRandom* r : root.GetComponentsInChildren<BaseRandom>(true)) {
        // Skipped components must not draw, since each draw shifts the results of those that
        // follow.
        if (!r->isTandemRandom) continue;
        r->SetSpriteThroughRandomProbabilities(
            [](int min, int max) { return sim::TDRandom::Range(min, max, sim::RandomSeedType::Normal); });
    }
}

void PickTandemVariants(engine::Scene& scene) {
    for (engine::GameObject* root : scene.Roots()) PickTandemVariants(*root);
}

void RegisterVariantClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<SpriteRandom>();
    registry.Register<GameObjectRandom>();
}

}  // namespace battle::dressing
