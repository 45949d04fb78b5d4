#pragma once
// Floating numbers and texts over a head-up marker: each kind's emitter takes a number object from
// the local pool, writes its content, plays the object's own tween sequence and returns the
// object to the pool when the sequence completes. An emitter lets at most maxText + 1 of its
// numbers fly at once; the pool caps a capped kind game-wide (UIFlyNum: 30) and refuses while the
// lockstep reconnects. A refused flight is silent. Numbers starting on one frame at one marker
// (any of its emitters) stack upwards, each on top of the last, so none starts over another.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "startup/resources/GameResourceManager.h"
#include "ui/widgets/GlideSequence.h"

namespace ui {

// The list of flying sequences an emitter keeps; shared so a number's completion finds the list
// of the emitter that last flew it, even when that emitter is gone.
using FlyingList = std::vector<engine::Ref<GlideSequence>>;

struct UIFlyNumObjCache : resources::UIFlyObjCache {
    engine::Ref<engine::RectTransform> transform;
    engine::Ref<GlideSequence> glideSequence;
    std::shared_ptr<std::shared_ptr<FlyingList>> usingTextSequenceRef = std::make_shared<std::shared_ptr<FlyingList>>();
    engine::Vector2 templatePosition{};
    engine::Vector3 templateScale{1, 1, 1};
};
struct UIFlyDamgeNormalNumObjCache : UIFlyNumObjCache {};
struct UIFlyDamgeCritNumObjCache : UIFlyNumObjCache {};
struct UIFlyTextObjCache : UIFlyNumObjCache {
    engine::Ref<engine::Text> text;
};

using SequenceAddition = std::function<void(engine::RectTransform&, GlideSequence&)>;

// The motion of damage and heal numbers beside their template's own: up 35 (0.4 s, easing in),
// on to 70 (0.3 s), back to 35 (0.5 s), and a sideways drift over the 1.2 s by a whole number
// drawn from the engine's generator in [-100, 100), so that numbers of hits landing together
// part. A view-only draw: it takes nothing from the simulation's randomness.
SequenceAddition BeHurtMotion();

class UIFlyObj : public engine::Behaviour, public core::IPoolObj {
public:
    static void DescribeFields(engine::FieldList<UIFlyObj>& f) {
        f.Add("cloneObjPathName", &UIFlyObj::cloneObjPathName).Add("maxText", &UIFlyObj::maxText);
    }
    std::string cloneObjPathName;
    resources::GameObjectType gameObjectType = resources::GameObjectType::Normal;
    int maxText = 5;

    [[nodiscard]] int FlyingCount() const { return static_cast<int>(usingTextSequence_->size()); }
    // Height of the numbers this emitter started in the current frame.
    [[nodiscard]] float StackedThisFrame() const;

    void PoolStartImmediately() override {}
    void PoolStart() override {}
    // Back to the pool with its marker: every flying number completes (and goes back itself).
    void ResetObj() override;

protected:
    void OnDestroy() override;
    // The number object, its cache ready and its sequence playing; null when refused.
    UIFlyNumObjCache* FlyOne(bool isPosStay, const SequenceAddition& sequenceAddition);
    virtual UIFlyNumObjCache& GetObjCache(engine::GameObject& o) = 0;
    virtual void InitCache(engine::GameObject&, UIFlyNumObjCache&) {}

private:
    // How far up a number starting now goes: the height its marker's emitters stacked this frame.
    float StackBase() const;

    std::shared_ptr<FlyingList> usingTextSequence_ = std::make_shared<FlyingList>();
    int stackFrame_ = -1;
    float stackHeight_ = 0;
};

class UIFlyNum : public UIFlyObj {
public:
    static void DescribeFields(engine::FieldList<UIFlyNum>& f) { f.Inherit<UIFlyObj>(); }
    virtual UIFlyNumObjCache* Fly(int num, bool isPosStay, const SequenceAddition& sequenceAddition, bool isCrit);
    UIFlyNumObjCache* FlyNum(int num, bool isPosStay, const SequenceAddition& sequenceAddition = {}) {
        return Fly(num, isPosStay, sequenceAddition, false);
    }

protected:
    UIFlyNumObjCache& GetObjCache(engine::GameObject& o) override;
};

class UIFlyDamgeNormalNum : public UIFlyNum {
public:
    static constexpr int kDodge = -2147483647 - 1;
    static void DescribeFields(engine::FieldList<UIFlyDamgeNormalNum>& f) { f.Inherit<UIFlyNum>(); }
    UIFlyNumObjCache* Fly(int num, bool isPosStay, const SequenceAddition& sequenceAddition, bool isCrit) override;

protected:
    UIFlyNumObjCache& GetObjCache(engine::GameObject& o) override;
};

class UIFlyDamgeCritNum : public UIFlyNum {
public:
    static void DescribeFields(engine::FieldList<UIFlyDamgeCritNum>& f) { f.Inherit<UIFlyNum>(); }
    UIFlyNumObjCache* Fly(int num, bool isPosStay, const SequenceAddition& sequenceAddition, bool isCrit) override;

protected:
    UIFlyNumObjCache& GetObjCache(engine::GameObject& o) override;
};

class UIFlyText : public UIFlyObj {
public:
    static void DescribeFields(engine::FieldList<UIFlyText>& f) { f.Inherit<UIFlyObj>(); }
    UIFlyNumObjCache* FlyText(const std::string& str, bool isPosStay, const std::function<void(engine::Text&)>& textInit = {},
                              const SequenceAddition& sequenceAddition = {});

protected:
    UIFlyNumObjCache& GetObjCache(engine::GameObject& o) override;
    void InitCache(engine::GameObject& o, UIFlyNumObjCache& cache) override;
};

}  // namespace ui
