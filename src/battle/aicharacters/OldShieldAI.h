#pragma once
// A summoned shield glued to the character that summoned it: it joins the summoner's camp,
// keeps its side of it within each quarter turn of its facing, lives for its row's lifetime and
// dies with it. A simulated component; its sprite is handed to the view's holder of that owner's
// shields while it lives (a peer without presentation has no such holder).

#include "battle/characters/CharacterParts.h"
#include "battle/characters/CloneData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace view {
class SpriteRendererSortingLayer;
}

namespace battle::ai {

class OldShieldAIBehaviour final : public sim::TandemBehaviour, public IPropertyHolderProcess, public ICloneObj {
public:
    static constexpr const char* kClassName = "OldShieldAIController";

    // The view's side: the holder of one owner's shield pieces of one kind takes the sprite and
    // gives it back on death.
    class IShieldView {
    public:
        virtual ~IShieldView() = default;
        virtual void Attach(OldShieldAIBehaviour& shield, PropertyHolder& owner) = 0;
        virtual void Detach(OldShieldAIBehaviour& shield) = 0;
    };
    static inline IShieldView* view = nullptr;

    int shieldType = 0;  // 0 the old shield, 1 the normal one (set on the template)
    engine::Ref<PropertyHolder> belongHolder;
    sim::TDVector2 baseOffset;  // "OffsetX", "OffsetY" in thousandths
    sim::TDVector2 offset;
    sim::FP baseRotation;  // "BaseRotation", whole degrees
    sim::FP rotation;
    engine::Ref<engine::GameObject> spriteObj;
    engine::Ref<view::SpriteRendererSortingLayer> sortingLayer;
    engine::Vector3 baseSpriteLocalPos{};
    float baseSpriteLocalRotationZ = 0;

    static void DescribeFields(engine::FieldList<OldShieldAIBehaviour>& f) { f.Add("shieldType", &OldShieldAIBehaviour::shieldType); }
    static void Register();

    // ICloneObj: the summoner's clone data.
    void Init(const BaseCloneData& cloneData) override;
    void OnSyncedUpdate() override;

    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override;
    void OnCharacterReborn() override {}
    void OnCharacterDestroy() override {}

protected:
    void Awake() override;

private:
    bool awake_ = false;
};

}  // namespace battle::ai
