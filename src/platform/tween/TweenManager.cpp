/*
 * Steps live tweens from two lists, one waiting and one running, which are joined at the start of
 * each update.
 */
#include "platform/tween/TweenManager.h"

#include "platform/engine/ScratchList.h"
#include "platform/engine/World.h"

namespace engine {

TweenManager& TweenManager::Default() {
    static TweenManager manager;
    return manager;
}

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    if (tween) added_.push_back(std::move(tween));
}

void TweenManager::AddAgain(const std::shared_ptr<Tween>& tween) {
    if (!tween) return;
    // Taken out of both lists first, so that it is not held twice and advanced twice in a frame.
    std::erase(tweens_, tween);
    std::erase(added_, tween);
    added_.push_back(tween);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
    // A callback may add tweens or kill any tween: iterate over a snapshot, in a kept list (this
    // runs every frame).
    ScratchList<std::shared_ptr<Tween>> live;
    live.list.assign(tweens_.begin(), tweens_.end());
    for (const auto& t : live.list) {
        if (t->IsActive()) t->Advance(t->IsIndependentUpdate() ? unscaledDeltaTime : deltaTime);
    }
    // Sequence items are dropped too, since their sequence moves them; a paused tween stays until
    // it is killed.
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->IsActive() || t->InSequence(); });
}

void TweenManager::KillAll() {
    auto all = tweens_;
    all.insert(all.end(), added_.begin(), added_.end());
    // Emptied before the kills, so a tween added by an onKill callback is kept rather than wiped.
    tweens_.clear();
    added_.clear();
    for (auto& t : all) t->Kill(false);
}

void TweenRunner::Update() { TweenManager::Default().Update(GetWorld().DeltaTime(), GetWorld().UnscaledDeltaTime()); }

}  // namespace engine
