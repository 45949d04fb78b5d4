#pragma once
// Easing curves on t in [0, 1] (0 gives 0, 1 gives 1). The back curves overshoot by the usual
// 1.70158; elastic and bounce follow the common closed forms.

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    InQuint, OutQuint, InOutQuint,
};

float Evaluate(Ease ease, float t);

}  // namespace engine
