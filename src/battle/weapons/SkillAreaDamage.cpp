/*
 * Puts the characters' cast damage behind the skills' damage interface. The factory makes an
 * AreaCastDamage, which picks one inner damage object for its shape and keeps it for life. Each
 * damage call first copies the skill's records into that inner object, then hands it callbacks
 * that translate shapes, targets and masks between the two sides. The inner object asks for the
 * shape through ParamOf and tests candidates through the test MaskOf builds. Both prefer the
 * caster and turn to the user object's mask when there is none.
 */
#include "battle/weapons/SkillAreaDamage.h"

#include <memory>
#include <vector>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/CastDamage.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/SkillCastDamage.h"
#include "battle/weapons/AttackLayerMask.h"
#include "platform/engine/GameObject.h"

namespace battle::weapons {

namespace {

using skills::CastParam;

// The first component that implements IAttackLayerMask wins, in component order. Null comes back
// for a null object and for one without such a component, so callers test the result.
IAttackLayerMask* MaskOfObject(engine::GameObject* object) {
    if (object == nullptr) return nullptr;
    // Asked for every item a cast finds: the components go into one kept list.
    thread_local std::vector<engine::Component*> components;
    // The list outlives the call, so it is emptied first; otherwise the components of the object
    // asked before would be searched ahead of this one's.
    components.clear();
    object->AppendComponents(components);
    for (engine::Component* c : components) {
        if (auto* mask = dynamic_cast<IAttackLayerMask*>(c)) return mask;
    }
    return nullptr;
}

// Health and holder come from different places, the item's object and its custom data, so either
// can be null while the other is set.
HitTarget TargetOf(const sim::FastPhysicsItem& item) {
    HitTarget t;
    t.health = item.GetGameObject().GetComponent<BaseHealth>();
    t.holder = dynamic_cast<PropertyHolder*>(item.customData.Get());
    t.pos = item.pos();
    return t;
}

// Keeps one entry per item, an empty HitTarget standing in for a null item, so entry i still means
// item i and a push list built from the result lines up with the items.
std::vector<HitTarget> TargetsOf(CastDamage::Items items) {
    std::vector<HitTarget> out;
    out.reserve(items.size());
    for (sim::FastPhysicsItem* item : items) out.push_back(item ? TargetOf(*item) : HitTarget{});
    return out;
}

// The user object is not carried over here; ParamOf adds it afterwards.
battle::CastShape ShapeOf(const CastParam& p) {
    battle::CastShape s;
    s.center = p.center;
    s.radius = p.radius;
    s.size = p.size;
    s.angle = p.angle;
    s.layerMask = p.layerMask;
    return s;
}

class AreaCastDamage final : public skills::SkillCastDamage {
public:
    explicit AreaCastDamage(skills::CastShape shape) : shape_(shape) {
        if (shape == skills::CastShape::Rect) {
            inner_ = std::make_unique<RectDamage>();
        } else if (shape == skills::CastShape::RectCenter) {
            inner_ = std::make_unique<RectCenterDamage>();
        } else {
            // Every shape other than Rect and RectCenter is handled as a circle.
            inner_ = std::make_unique<CircleDamage>();
        }
    }

    [[nodiscard]] skills::CastShape shape() const override { return shape_; }

    void Damage(int holderIndex, skills::GetCastParam getParam) override {
        // Must come before the cast: the callback from ParamOf reads the target settings from the
        // inner object, not from this one.
        Sync();
        inner_->Damage(holderIndex, ParamOf(std::move(getParam)), MaskOf(), nullptr);
    }

    void DamageWithoutHolderHandle(int holderIndex, skills::GetCastParam getParam,
                                   std::function<std::vector<sim::TDVector2>(const std::vector<HitTarget>&)> getBeatBack,
                                   std::function<int()> getObjIndex) override {
        Sync();
        CastDamage::GetBeatBack beatBack;
        // The inner cast wants its pushes written into a list, while the skill's callback returns
        // one. The wrapper bridges the two and builds the target list only when the cast asks for
        // pushes.
        if (getBeatBack) {
            beatBack = [getBeatBack = std::move(getBeatBack)](CastDamage::Items items, std::vector<sim::TDVector2>& out) {
                out = getBeatBack(TargetsOf(items));
            };
        } else {
            // No push of its own: every item stays where it is.
            beatBack = [](CastDamage::Items items, std::vector<sim::TDVector2>& out) { out.assign(items.size(), sim::TDVector2()); };
        }
        inner_->DamageWithoutHolderHandle(holderIndex, ParamOf(std::move(getParam)), std::move(beatBack), MaskOf(), nullptr,
                                          std::move(getObjIndex));
    }

    // The shape arrives as a value instead of a callback, so the layer lookup in ParamOf does not
    // run and param.layerMask is used as given.
    void DamageForMoveSkill(int holderIndex, const CastParam& param, std::function<bool()> isStop,
                            std::function<bool(const HitTarget&)> canDamage) override {
        Sync();
        CastDamage::CanDamage can;
        // An empty canDamage leaves can empty too. Wrapping it regardless would give a filled
        // function that throws std::bad_function_call when invoked.
        if (canDamage) can = [canDamage = std::move(canDamage)](const sim::FastPhysicsItem& item) { return canDamage(TargetOf(item)); };
        inner_->DamageForMoveSkill(holderIndex, ShapeOf(param), MaskOf(), std::move(isStop), std::move(can), nullptr);
    }

private:
    // The skill refills this object's records between uses; the cast copies them at each use.
    void Sync() {
        inner_->damageParam = damageParam;
        // The inner object owns its own copy. A missing record clears that copy so one from an
        // earlier use does not stay active, and an existing copy is overwritten in place to save
        // an allocation.
        if (!addBloodParam) {
            inner_->addBloodParam.reset();
        } else if (inner_->addBloodParam) {
            *inner_->addBloodParam = *addBloodParam;
        } else {
            inner_->addBloodParam = std::make_unique<AddBloodParam>(*addBloodParam);
        }
        inner_->attackMoveOffset = attackMoveOffset;
        inner_->beatBackSpeed = beatBackSpeed;
        inner_->hitDeltaTime = hitDeltaTime;
        // Only the presence of the table is passed on: an empty one is made the first time and
        // then left alone, so its entries last across later calls.
        if (hitHolderDeltaTimeDic && !inner_->hitHolderDeltaTimeDic) inner_->hitHolderDeltaTimeDic.emplace();
    }

    // The shape of the skill; without a caster its layers come from the user object's mask.
    CastDamage::GetParam ParamOf(skills::GetCastParam getParam) const {
        // Captures this, so the callback must not outlive this object.
        return [this, getParam = std::move(getParam)](PropertyHolder* caster) {
            CastParam p = getParam(caster);
            // The user object travels as an untyped pointer; the cast holds only if the skill
            // stored an engine::GameObject pointer there.
            auto* object = static_cast<engine::GameObject*>(const_cast<void*>(p.userObject));
            // A mask that is already set is kept. Otherwise the layers of both targets are joined
            // so one query can find them all: 4 for damage and 8 for added blood give 12.
            if (caster == nullptr && p.layerMask == 0) {
                if (const IAttackLayerMask* mask = MaskOfObject(object)) {
                    p.layerMask = mask->GetLayerMask(inner_->damageParam.target);
                    if (inner_->addBloodParam) p.layerMask |= mask->GetLayerMask(inner_->addBloodParam->addBloodTarget);
                }
            }
            battle::CastShape shape = ShapeOf(p);
            shape.user = object;
            return shape;
        };
    }

    // The caster's target rules, else those of the user object (gone: nothing is a target).
    static CastDamage::GetAttackLayerMask MaskOf() {
        return [](PropertyHolder* caster, engine::GameObject* user) -> TargetTest {
            if (caster != nullptr) return TargetTestOf(caster);
            // A Ref is captured because the test can run later than this call. The mask is looked
            // up again for each item, and a missing one answers false.
            engine::Ref<engine::GameObject> object(user);
            return [object](int target, const sim::FastPhysicsItem& item, const PropertyHolder* candidate) {
                const IAttackLayerMask* mask = MaskOfObject(object.Get());
                return mask != nullptr && mask->IsTarget(target, item.GetGameObject(), candidate);
            };
        };
    }

    skills::CastShape shape_;
    std::unique_ptr<CastDamage> inner_;
};

}  // namespace

skills::CastDamageFactory AreaCastDamageFactory() {
    // The world argument is not used, and each call makes a new object that the caller owns.
    return [](skills::SkillWorld&, skills::CastShape shape) { return std::unique_ptr<skills::SkillCastDamage>(std::make_unique<AreaCastDamage>(shape)); };
}

}  // namespace battle::weapons
