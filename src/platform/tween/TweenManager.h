#pragma once
// The manager that advances live tweens once per frame: scaled time for most, unscaled for
// tweens set to independent update. Tweens made during an update start moving next update;
// killed tweens are dropped. Default() is the one the Tweens.h helpers register with; the
// app's frame calls Update (a TweenRunner component does it inside the World's frame).

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace engine {

class TweenManager {
public:
    static TweenManager& Default();

    void Add(std::shared_ptr<Tween> tween);
    // A tween its owner reset to play again: added as a new one, and dropped from where the
    // manager may still hold it (a tween killed this frame is swept at the next update).
    void AddAgain(const std::shared_ptr<Tween>& tween);
    void Update(float deltaTime, float unscaledDeltaTime);
    void Update(float deltaTime) { Update(deltaTime, deltaTime); }
    // Kills every tween (without completing).
    void KillAll();
    std::size_t Count() const { return tweens_.size() + added_.size(); }

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> added_;
};

// Advances the default manager each frame, in Update, from the World's clocks.
class TweenRunner : public Behaviour {
protected:
    void Update() override;
};

}  // namespace engine
