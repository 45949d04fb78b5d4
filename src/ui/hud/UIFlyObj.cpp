#include "ui/hud/UIFlyObj.h"

#include <algorithm>
#include <unordered_map>

#include "core/appstate/SystemStateManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"

namespace ui {
namespace {

// One record per pooled number object, made by the first emitter kind that flies it.
std::unordered_map<std::uint64_t, std::unique_ptr<UIFlyNumObjCache>>& Records() {
    static std::unordered_map<std::uint64_t, std::unique_ptr<UIFlyNumObjCache>> records;
    return records;
}

template <class T>
UIFlyNumObjCache& RecordOf(engine::GameObject& o) {
    std::unique_ptr<UIFlyNumObjCache>& slot = Records()[o.InstanceId()];
    if (!slot) slot = std::make_unique<T>();
    return *slot;
}

void Unlink(const std::shared_ptr<FlyingList>& list, const GlideSequence* s) {
    if (!list) return;
    std::erase_if(*list, [s](const engine::Ref<GlideSequence>& r) { return r.Get() == s || !r; });
}

}  // namespace

UIFlyNumObjCache* UIFlyObj::FlyOne(bool isPosStay, const SequenceAddition& sequenceAddition) {
    std::erase_if(*usingTextSequence_, [](const engine::Ref<GlideSequence>& r) { return !r; });
    if (FlyingCount() > maxText) return nullptr;
    auto& pool = resources::GameResourceManager::Instance();
    engine::GameObject* o = pool.LoadSyncAndInstantiate(cloneObjPathName, gameObjectType);
    if (o == nullptr) return nullptr;
    UIFlyNumObjCache& cache = GetObjCache(*o);
    if (!cache.glideSequence) {
        cache.gameobject = o;
        cache.transform = o->GetComponent<engine::RectTransform>();
        if (engine::GameObject* t = pool.LoadSync(cloneObjPathName)) {
            if (auto* rt = t->GetComponent<engine::RectTransform>()) cache.templatePosition = rt->anchoredPosition;
            cache.templateScale = t->GetTransform().LocalScale();
        }
        o->SetActive(false);
        InitCache(*o, cache);
        cache.glideSequence = o->GetComponent<GlideSequence>();
        if (GlideSequence* s = cache.glideSequence.Get()) {
            const auto ref = cache.usingTextSequenceRef;
            engine::Ref<engine::GameObject> obj = o;
            const engine::Vector2 pos = cache.templatePosition;
            const engine::Vector3 scale = cache.templateScale;
            s->onComplete.Connect([ref, obj, s, pos, scale] {
                engine::GameObject* go = obj.Get();
                if (go == nullptr) return;
                go->SetActive(false);
                if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->anchoredPosition = pos;
                go->GetTransform().SetLocalScale(scale);
                Unlink(*ref, s);
                *ref = nullptr;
                resources::GameResourceManager::Instance().ReturnGameObject(*go);
            });
        }
    }
    o->SetActive(true);
    if (isPosStay) {
        engine::GameObject* parent = GetGameObject().Parent();
        o->SetParent(parent != nullptr && parent->Parent() != nullptr ? parent->Parent() : parent, true);
    } else {
        o->SetParent(&GetGameObject(), false);
    }
    // Hits landing together rise alike: only a start above the others keeps them apart.
    if (engine::RectTransform* rt = cache.transform.Get()) {
        const float base = StackBase();
        const int frame = GetWorld().FrameCount();
        if (stackFrame_ != frame) stackHeight_ = 0;
        stackFrame_ = frame;
        rt->anchoredPosition.y += base;
        stackHeight_ += rt->sizeDelta.y;  // number templates hang on a point anchor: their height
    }
    if (GlideSequence* s = cache.glideSequence.Get()) {
        *cache.usingTextSequenceRef = usingTextSequence_;
        // A sequence takes no items once started and a play builds it afresh and starts it, so
        // the addition goes in as the play builds it.
        if (sequenceAddition && cache.transform) {
            engine::RectTransform& rect = *cache.transform;
            s->CallOnSequenceCreate([&sequenceAddition, &rect, s](engine::Sequence&) { sequenceAddition(rect, *s); });
        }
        s->Play();
        s->CallOnSequenceCreate({});
        usingTextSequence_->emplace_back(s);
    }
    return &cache;
}

float UIFlyObj::StackedThisFrame() const { return stackFrame_ == GetWorld().FrameCount() ? stackHeight_ : 0.0f; }

float UIFlyObj::StackBase() const {
    engine::GameObject* marker = GetGameObject().Parent();
    if (marker == nullptr) return StackedThisFrame();
    float base = 0;
    for (engine::GameObject* child : marker->Children()) {
        for (const UIFlyObj* e : child->GetComponents<UIFlyObj>()) base += e->StackedThisFrame();
    }
    return base;
}

SequenceAddition BeHurtMotion() {
    return [](engine::RectTransform& rect, GlideSequence& glide) {
        const std::shared_ptr<engine::Sequence>& sequence = glide.sequence();
        if (!sequence) return;
        const engine::Vector2 at = rect.anchoredPosition;
        const float drift = static_cast<float>(engine::Random::Engine().Range(-100, 100));
        // A relative sequence makes every end a step from the value before.
        const bool relative = sequence->IsRelative();
        engine::Ref<engine::RectTransform> r(&rect);
        const auto alive = [r] { return static_cast<bool>(r); };
        const auto axis = [r, alive](bool vertical, float end, float length, engine::Ease ease) {
            auto t = engine::Tweens::To<float>([r, vertical] { return r ? (vertical ? r->anchoredPosition.y : r->anchoredPosition.x) : 0.0f; },
                                               [r, vertical](const float& v) {
                                                   if (!r) return;
                                                   (vertical ? r.Get()->anchoredPosition.y : r.Get()->anchoredPosition.x) = v;
                                               },
                                               end, length, alive);
            t->SetEase(ease);
            return t;
        };
        sequence->Insert(0.0f, axis(true, relative ? 35.0f : at.y + 35.0f, 0.4f, engine::Ease::InQuad));
        sequence->Insert(0.4f, axis(true, relative ? 35.0f : at.y + 70.0f, 0.3f, engine::Ease::Linear));
        sequence->Insert(0.7f, axis(true, relative ? -35.0f : at.y + 35.0f, 0.5f, engine::Ease::Linear));
        sequence->Insert(0.0f, axis(false, relative ? drift : at.x + drift, 1.2f, engine::Ease::Linear));
    };
}

void UIFlyObj::ResetObj() {
    // Each completion takes its entry off the list, so walk a copy from the last.
    const FlyingList flying = *usingTextSequence_;
    for (auto it = flying.rbegin(); it != flying.rend(); ++it) {
        if (GlideSequence* s = it->Get()) s->KillSequnce(true);
    }
    usingTextSequence_->clear();
}

void UIFlyObj::OnDestroy() {
    const FlyingList flying = *usingTextSequence_;
    usingTextSequence_->clear();
    const bool canDestroy = core::SystemStateManager::Instance().canCreateOnDestroy();
    for (const auto& r : flying) {
        GlideSequence* s = r.Get();
        if (s == nullptr) continue;
        s->KillSequnce(false);
        if (canDestroy && !s->GetGameObject().IsDestroying()) {
            resources::GameResourceManager::Instance().DestroyGameObject(s->GetGameObject());
        }
    }
    engine::Behaviour::OnDestroy();
}

UIFlyNumObjCache& UIFlyNum::GetObjCache(engine::GameObject& o) { return RecordOf<UIFlyNumObjCache>(o); }
UIFlyNumObjCache& UIFlyDamgeNormalNum::GetObjCache(engine::GameObject& o) { return RecordOf<UIFlyDamgeNormalNumObjCache>(o); }
UIFlyNumObjCache& UIFlyDamgeCritNum::GetObjCache(engine::GameObject& o) { return RecordOf<UIFlyDamgeCritNumObjCache>(o); }
UIFlyNumObjCache& UIFlyText::GetObjCache(engine::GameObject& o) { return RecordOf<UIFlyTextObjCache>(o); }

void UIFlyText::InitCache(engine::GameObject& o, UIFlyNumObjCache& cache) {
    if (auto* t = dynamic_cast<UIFlyTextObjCache*>(&cache)) t->text = o.GetComponent<engine::Text>();
}

namespace {
engine::GameObject* ChildAt(UIFlyNumObjCache& c, std::size_t i) {
    engine::GameObject* o = c.gameobject.Get();
    return o != nullptr && o->ChildCount() > i ? &o->Child(i) : nullptr;
}
void SetTextOf(engine::GameObject* o, const std::string& s) {
    if (auto* t = o != nullptr ? o->GetComponent<engine::Text>() : nullptr) t->text = s;
}
}  // namespace

// The first child of a number template is its label, the second (damage) the dodge marker.
UIFlyNumObjCache* UIFlyNum::Fly(int num, bool isPosStay, const SequenceAddition& sequenceAddition, bool) {
    UIFlyNumObjCache* c = FlyOne(isPosStay, sequenceAddition);
    if (c != nullptr && typeid(*c) == typeid(UIFlyNumObjCache)) SetTextOf(ChildAt(*c, 0), std::to_string(num));
    return c;
}

UIFlyNumObjCache* UIFlyDamgeNormalNum::Fly(int num, bool isPosStay, const SequenceAddition& sequenceAddition, bool) {
    UIFlyNumObjCache* c = FlyOne(isPosStay, sequenceAddition);
    if (c == nullptr || typeid(*c) != typeid(UIFlyDamgeNormalNumObjCache)) return c;
    engine::GameObject* digits = ChildAt(*c, 0);
    engine::GameObject* dodge = ChildAt(*c, 1);
    const bool isDodge = num == kDodge;
    if (!isDodge) SetTextOf(digits, std::to_string(num));
    if (digits != nullptr) digits->SetActive(!isDodge);
    if (dodge != nullptr) dodge->SetActive(isDodge);
    return c;
}

UIFlyNumObjCache* UIFlyDamgeCritNum::Fly(int num, bool isPosStay, const SequenceAddition& sequenceAddition, bool) {
    UIFlyNumObjCache* c = FlyOne(isPosStay, sequenceAddition);
    if (c == nullptr || typeid(*c) != typeid(UIFlyDamgeCritNumObjCache)) return c;
    engine::GameObject* digits = ChildAt(*c, 0);
    SetTextOf(digits, "+" + std::to_string(num));
    if (digits != nullptr) digits->SetActive(true);
    return c;
}

UIFlyNumObjCache* UIFlyText::FlyText(const std::string& str, bool isPosStay, const std::function<void(engine::Text&)>& textInit,
                                     const SequenceAddition& sequenceAddition) {
    UIFlyNumObjCache* c = FlyOne(isPosStay, sequenceAddition);
    auto* t = dynamic_cast<UIFlyTextObjCache*>(c);
    if (t == nullptr || !t->text) return c;
    t->text->text = str;
    if (textInit) textInit(*t->text);
    return c;
}

}  // namespace ui
