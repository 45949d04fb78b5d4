#pragma once
// The authored tween component: one tween described by settings on an object (what it
// moves, end value, duration, delay, ease, loops, relative), made by CreateTween. With
// autoPlay it is made and played when the object starts; a sequence builder (the panels'
// sequence component) clears autoPlay and appends the tweens itself. End values are kept
// as float, 2D and 3D fields, as authored; each kind reads the one it needs.

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tweens.h"

namespace engine {

class TweenAnimation : public Behaviour {
public:
    static void DescribeFields(FieldList<TweenAnimation>& f) {
        f.Add("kind", &TweenAnimation::kind).Add("endValueFloat", &TweenAnimation::endValueFloat)
            .Add("endValueV2", &TweenAnimation::endValueV2).Add("endValueV3", &TweenAnimation::endValueV3)
            .Add("duration", &TweenAnimation::duration).Add("delay", &TweenAnimation::delay).Add("ease", &TweenAnimation::ease)
            .Add("loops", &TweenAnimation::loops).Add("loopType", &TweenAnimation::loopType)
            .Add("isRelative", &TweenAnimation::isRelative).Add("isActive", &TweenAnimation::isActive)
            .Add("autoPlay", &TweenAnimation::autoPlay).Add("autoKill", &TweenAnimation::autoKill);
    }
    enum class Kind { Move, LocalMove, Scale, LocalRotate, AnchorPos, Fade, UIWidthHeight };
    Kind kind = Kind::LocalMove;
    float endValueFloat = 0.0f;
    Vector2 endValueV2{};
    Vector3 endValueV3{};
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool isRelative = false;
    bool isActive = true;   // takes part (the sequence builder's flag)
    bool autoPlay = true;
    bool autoKill = true;
    std::shared_ptr<Tween> tween;

    // Kills the previous tween (without completing), makes a new one from the settings,
    // registered and paused, and keeps it in `tween`.
    Tween& CreateTween();

    // What CreateTween makes from: the settings and the components the tween moves. Equal
    // recipes make the same tween, so a sequence builder may replay the one it made.
    struct Recipe {
        Kind kind{};
        float endValueFloat = 0.0f;
        Vector2 endValueV2{};
        Vector3 endValueV3{};
        float duration = 0.0f;
        float delay = 0.0f;
        Ease ease{};
        int loops = 0;
        LoopType loopType{};
        bool isRelative = false;
        bool autoKill = false;
        std::uint64_t target = 0;  // instance ids (0: none)
        std::uint64_t target2 = 0;
        friend bool operator==(const Recipe&, const Recipe&) = default;
    };
    Recipe CurrentRecipe() const;

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace engine
