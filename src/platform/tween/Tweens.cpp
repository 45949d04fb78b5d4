/*
 * Binds tweens to transforms and sprite renderers. Each shortcut wraps its target in a Ref, gives
 * To a getter and a setter that work through that Ref, and adds the Alive check. To then builds
 * the tweener, registers it with the default manager and starts it, so the returned pointer is to
 * a tween already playing.
 */
#include "platform/tween/Tweens.h"

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"

namespace engine::Tweens {
namespace {

// The lambda holds a Ref rather than the reference itself, so it can still be asked after the
// target is gone and then answers false.
template <class C>
std::function<bool()> Alive(C& target) {
    Ref<C> ref(&target);
    return [ref] { return static_cast<bool>(ref); };
}

}  // namespace

std::shared_ptr<Sequence> MakeSequence(TweenManager& manager) {
    auto s = std::make_shared<Sequence>();
    manager.Add(s);
    s->Play();
    return s;
}

std::shared_ptr<Tweener<Vector3>> Move(Transform& target, Vector3 end, float duration) {
    Ref<Transform> t(&target);
    return To<Vector3>([t] { return t->Position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end, duration, Alive(target));
}

std::shared_ptr<Tweener<Vector3>> LocalMove(Transform& target, Vector3 end, float duration) {
    Ref<Transform> t(&target);
    return To<Vector3>([t] { return t->LocalPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, end, duration,
                       Alive(target));
}

std::shared_ptr<Tweener<Vector3>> Scale(Transform& target, Vector3 end, float duration) {
    Ref<Transform> t(&target);
    return To<Vector3>([t] { return t->LocalScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, end, duration,
                       Alive(target));
}

// The getter reads a copy of the angles taken at this call, and the setter updates that copy along
// with the transform. Progress therefore never depends on angles read back from the transform: 350
// to 10 runs down through 180, not up through 360.
std::shared_ptr<Tweener<Vector3>> LocalRotate(Transform& target, Vector3 endDegrees, float duration) {
    Ref<Transform> t(&target);
    auto angles = std::make_shared<Vector3>(target.LocalEulerAngles());
    return To<Vector3>([angles] { return *angles; },
                       [t, angles](const Vector3& v) {
                           *angles = v;
                           t->SetLocalEulerAngles(v);
                       },
                       endDegrees, duration, Alive(target));
}

std::shared_ptr<Tweener<Color>> ColorTo(SpriteRenderer& target, Color end, float duration) {
    Ref<SpriteRenderer> r(&target);
    return To<Color>([r] { return r->color; }, [r](const Color& c) { r->color = c; }, end, duration, Alive(target));
}

// Writes alpha alone and leaves the other channels as they are, whereas ColorTo writes all four.
std::shared_ptr<Tweener<float>> Fade(SpriteRenderer& target, float endAlpha, float duration) {
    Ref<SpriteRenderer> r(&target);
    return To<float>([r] { return r->color.a; }, [r](const float& a) { r->color.a = a; }, endAlpha, duration, Alive(target));
}

}  // namespace engine::Tweens
