#pragma once
// Sequences: tweens, intervals and callbacks on one timeline. Append puts an item at the
// current end; Insert at a given time (the sequence grows to hold it). A sequence is itself a
// tween (delay, loops, ease of its own timeline, auto-kill, callbacks); its items are driven
// only through it. Moving forward, items are placed in timeline order and callbacks whose
// time was passed run; moving back (rewind), items are placed in reverse order so the earliest
// item's start values win. With SetRelative on the sequence, every tween item still waiting
// to start becomes relative.

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace engine {

class Sequence final : public Tween {
public:
    Sequence() : Tween(0.0f) { SetEase(Ease::Linear); }

    Sequence& Append(std::shared_ptr<Tween> tween);
    Sequence& Insert(float atTime, std::shared_ptr<Tween> tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

    std::size_t ItemCount() const { return items_.size(); }

protected:
    void Startup() override;
    void Apply(float t, int loopIndex, bool backwards) override;
    void Killed() override;
    void WasReset() override;

private:
    struct Item {
        float at;
        std::shared_ptr<Tween> tween;      // null for a callback
        std::function<void()> callback;
    };
    void Add(float at, std::shared_ptr<Tween> tween);
    float last_ = 0.0f;  // timeline time last applied
    int lastLoop_ = 0;
    std::vector<Item> items_;
};

}  // namespace engine
