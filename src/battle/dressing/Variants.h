#pragma once
// Decorations that show one of several variants chosen by a percentage list.
//
// Who chooses: with isBaseOnPosition the variant is picked at authoring time from the object's
// position and saved with the scene. With isTandemRandom it is drawn from the lockstep's normal
// stream at the battle's synced start (PickTandemVariants over the scene) and at each bullet's
// initialisation (over the bullet): the draw advances the stream, so it runs on every peer,
// headless ones too, whether or not a renderer shows the result. Otherwise the adventure map
// draws with the engine random seeded from the room's first seed.

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"

namespace engine {
class Scene;
}

namespace battle::dressing {

class BaseRandom : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<BaseRandom>& f);

    std::vector<int> randomProbabilities;  // percent, one per variant; draws fall in [0, 100)
    bool isBaseOnPosition = true;
    bool isTandemRandom = false;

    [[nodiscard]] virtual int GetDataCount() const = 0;
    virtual void SetData(int index) = 0;

    // The variant for a draw: the first weight the draw falls under after the earlier weights;
    // 0 for an empty list or a draw beyond the weights' sum.
    [[nodiscard]] static int ChooseIndex(std::span<const int> weights, int randomInt);
    [[nodiscard]] int RandomProbabilitiesChooseIndex(int randomInt) const { return ChooseIndex(randomProbabilities, randomInt); }
    // randomFunc(0, 100) when given, else the engine random in [0, 100); then shows that variant.
    void SetSpriteThroughRandomProbabilities(const std::function<int(int, int)>& randomFunc = nullptr);
    // The authoring-time pick from where the object stands (x and y truncated toward zero);
    // nothing unless isBaseOnPosition and as many weights as variants.
    void ChooseByPosition();
    // The variant last shown (-1 before any).
    [[nodiscard]] int shownIndex() const { return shownIndex_; }

protected:
    int shownIndex_ = -1;
};

class SpriteRandom : public BaseRandom {
public:
    static void DescribeFields(engine::FieldList<SpriteRandom>& f);
    std::vector<std::shared_ptr<const engine::Sprite>> sprites;
    [[nodiscard]] int GetDataCount() const override { return static_cast<int>(sprites.size()); }
    // A peer without a renderer on the object (or none at all) only records the index.
    void SetData(int index) override;
};

class GameObjectRandom : public BaseRandom {
public:
    static void DescribeFields(engine::FieldList<GameObjectRandom>& f);
    std::vector<engine::Ref<engine::GameObject>> objList;
    [[nodiscard]] int GetDataCount() const override { return static_cast<int>(objList.size()); }
    // Exactly the object at index is active (none for an index outside the list).
    void SetData(int index) override;
};

// One draw from the normal stream for every BaseRandom with isTandemRandom under the roots of
// the scene (inactive objects included, hierarchy order), or under one object.
void PickTandemVariants(engine::Scene& scene);
void PickTandemVariants(engine::GameObject& root);

void RegisterVariantClasses();

}  // namespace battle::dressing
