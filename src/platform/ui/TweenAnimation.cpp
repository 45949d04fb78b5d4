/*
 * Builds a tween from the component's settings and can describe those settings as a comparable
 * recipe. The component holds one tween at a time: CreateTween replaces the last one and returns
 * the new one paused, leaving the caller to play it, as Start does when the flags allow.
 */
#include "platform/ui/TweenAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

Tween& TweenAnimation::CreateTween() {
    // The old tween is stopped first, so that two do not drive the same property at once.
    if (tween) tween->Kill(false);
    tween = nullptr;
    Transform& t = GetTransform();
    switch (kind) {
        case Kind::Move: tween = Tweens::Move(t, endValueV3, duration); break;
        case Kind::LocalMove: tween = Tweens::LocalMove(t, endValueV3, duration); break;
        case Kind::Scale: tween = Tweens::Scale(t, endValueV3, duration); break;
        case Kind::LocalRotate: tween = Tweens::LocalRotate(t, endValueV3, duration); break;
        case Kind::AnchorPos:
        case Kind::UIWidthHeight: {
            auto* rt = GetComponent<RectTransform>();
            // Adding the component here means a recipe taken before has target 0 and differs from
            // one taken afterwards.
            if (!rt) rt = &GetGameObject().AddComponent<RectTransform>();
            Ref<RectTransform> r(rt);
            const bool pos = kind == Kind::AnchorPos;
            // One getter and setter pair serves both kinds, with pos choosing the field. The last
            // function tells the tween whether its RectTransform still exists.
            tween = Tweens::To<Vector2>([r, pos] { return pos ? r->anchoredPosition : r->sizeDelta; },
                                        [r, pos](const Vector2& v) { (pos ? r->anchoredPosition : r->sizeDelta) = v; },
                                        endValueV2, duration, [r] { return static_cast<bool>(r); });
            break;
        }
        case Kind::Fade: {
            // A CanvasGroup is preferred over the object's own graphic, and the choice is made
            // again at each read and write. With neither present the last function returns false.
            Ref<CanvasGroup> group(GetComponent<CanvasGroup>());
            Ref<Graphic> graphic(GetComponent<Graphic>());
            tween = Tweens::To<float>(
                [group, graphic] { return group ? group->alpha : graphic ? graphic->color.a : 0.0f; },
                [group, graphic](const float& a) {
                    if (group) group->alpha = a;
                    else if (graphic) graphic->color.a = a;
                },
                endValueFloat, duration, [group, graphic] { return group || graphic; });
            break;
        }
    }
    tween->SetDelay(delay).SetEase(ease).SetLoops(loops, loopType).SetRelative(isRelative).SetAutoKill(autoKill);
    tween->Pause();
    return *tween;
}

TweenAnimation::Recipe TweenAnimation::CurrentRecipe() const {
    // The values must follow the order of Recipe's fields. autoPlay and isActive are left out,
    // since they decide whether Start plays the tween and not how it is made.
    Recipe r{kind, endValueFloat, endValueV2, endValueV3, duration, delay, ease, loops, loopType, isRelative, autoKill};
    const auto id = [](const Object* o) { return o ? o->InstanceId() : std::uint64_t{0}; };
    switch (kind) {
        case Kind::AnchorPos:
        case Kind::UIWidthHeight: r.target = id(GetComponent<RectTransform>()); break;
        case Kind::Fade:
            r.target = id(GetComponent<CanvasGroup>());
            r.target2 = id(GetComponent<Graphic>());
            break;
        default: r.target = id(&GetTransform()); break;
    }
    return r;
}

void TweenAnimation::Start() {
    if (autoPlay && isActive) CreateTween().Play();
}

void TweenAnimation::OnDestroy() {
    // The tween is shared and others may hold it, so it is killed explicitly; dropping this
    // pointer alone might not end it.
    if (tween) tween->Kill(false);
}

}  // namespace engine
