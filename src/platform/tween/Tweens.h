#pragma once
// Making tweens: each helper builds a tween, registers it with the default manager and
// starts it playing (pause it to hold it). Transform shortcuts hold the transform through a
// Ref: once the object is destroyed the tween kills itself instead of touching it.

#include <memory>

#include "platform/engine/Math.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace engine {

class Transform;
class SpriteRenderer;

// Arithmetic the tweeners need on colours.
inline Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator*(const Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
inline Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(const Vector2& a, float s) { return {a.x * s, a.y * s}; }

namespace Tweens {

template <class T>
std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter get, typename Tweener<T>::Setter set, T end, float duration,
                               std::function<bool()> alive = {}, TweenManager& manager = TweenManager::Default()) {
    auto t = std::make_shared<Tweener<T>>(std::move(get), std::move(set), end, duration, std::move(alive));
    manager.Add(t);
    t->Play();
    return t;
}

std::shared_ptr<Sequence> MakeSequence(TweenManager& manager = TweenManager::Default());

std::shared_ptr<Tweener<Vector3>> Move(Transform& target, Vector3 end, float duration);
std::shared_ptr<Tweener<Vector3>> LocalMove(Transform& target, Vector3 end, float duration);
std::shared_ptr<Tweener<Vector3>> Scale(Transform& target, Vector3 end, float duration);
// Local Euler angles, moved component-wise (no shortest-path wrap).
std::shared_ptr<Tweener<Vector3>> LocalRotate(Transform& target, Vector3 endDegrees, float duration);
std::shared_ptr<Tweener<Color>> ColorTo(SpriteRenderer& target, Color end, float duration);
std::shared_ptr<Tweener<float>> Fade(SpriteRenderer& target, float endAlpha, float duration);

}  // namespace Tweens
}  // namespace engine
