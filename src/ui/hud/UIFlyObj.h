#pragma once
// Floating numbers and texts over a head-up marker: each kind's emitter takes a number object from
// the local pool, writes its content, plays the object's own tween sequence and returns the
// object to the pool when the sequence completes. An emitter lets at most maxText + 1 of its
// numbers fly at once; the pool caps a capped kind game-wide (UIFlyNum: 30) and refuses while the
// lockstep reconnects. A refused flight is silent. A number starts as low over its template's
// place as keeps it clear, for all its flight, of the numbers still flying at every marker and
// of the lines shown over the characters (names, speech): hits landing together or in quick
// succession stack instead of piling into one spot.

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

// Where a number's flight takes it, for laying out the next ones: how far it has risen over its
// start `age` seconds in and how far it has moved sideways (none: anywhere within `reach`, by the
// end of its flight), and how long it flies.
struct FlightPath {
    std::function<float(float)> rise;
    std::function<float(float)> side;
    float length = 0;
    float reach = 0;
};

struct UIFlyNumObjCache : resources::UIFlyObjCache {
    engine::Ref<engine::RectTransform> transform;
    FlightPath path;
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

// Extra tweens for a number's sequence, with the path they give it (none: the template's own).
// `draw`, when given, takes what the motion draws from the engine's generator once the flight is
// taken, before its start is placed, so that its path is whole by then. One serves one flight.
struct SequenceAddition {
    std::function<void(engine::RectTransform&, GlideSequence&)> add;
    FlightPath path;
    std::function<void()> draw;
    explicit operator bool() const { return static_cast<bool>(add); }
    void operator()(engine::RectTransform& rect, GlideSequence& glide) const { add(rect, glide); }
};

// The motion of damage and heal numbers beside their template's own: up 35 (0.4 s, easing in),
// on to 70 (0.3 s), back to 35 (0.5 s), and a sideways drift over the 1.2 s by a whole number
// drawn from the engine's generator in [-100, 100), so that numbers of hits landing together
// part. A view-only draw: it takes nothing from the simulation's randomness.
SequenceAddition BeHurtMotion();
// How far the be-hurt motion has lifted a number `age` seconds in.
float BeHurtRise(float age);

class UIFlyObj : public engine::Behaviour, public core::IPoolObj {
public:
    static void DescribeFields(engine::FieldList<UIFlyObj>& f) {
        f.Add("cloneObjPathName", &UIFlyObj::cloneObjPathName).Add("maxText", &UIFlyObj::maxText);
    }
    std::string cloneObjPathName;
    resources::GameObjectType gameObjectType = resources::GameObjectType::Normal;
    int maxText = 5;

    [[nodiscard]] int FlyingCount() const { return static_cast<int>(usingTextSequence_->size()); }
    // The emitter flying the object (a number or a part of one), or nothing.
    static const engine::GameObject* EmitterOf(const engine::GameObject& object);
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
    // The path a number flies: the addition's when it brings one, else its template's own.
    static FlightPath PathOfFlight(GlideSequence* glide, const SequenceAddition& addition, float startY);
    // How far over its template's place a number with this path starts clear of the others.
    float ClearStart(const UIFlyNumObjCache& number, const FlightPath& path) const;

    std::shared_ptr<FlyingList> usingTextSequence_ = std::make_shared<FlyingList>();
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
