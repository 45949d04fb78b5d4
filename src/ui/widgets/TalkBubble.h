#pragma once
// The talking characters' bubble: a text that types itself out over one second between the
// bubble's show and hide animations, the pick of a line that is never the same twice running,
// and the character's press. The loading page, the gift window and the memoirs share it.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Object.h"

namespace engine {
class Text;
class Transform;
class Tween;
class TweenAnimation;
}  // namespace engine

namespace ui {

// UTF-8 text by code points: the count, and the first n (typed texts grow by these).
std::size_t Utf8Length(const std::string& s);
std::string Utf8Prefix(const std::string& s, std::size_t n);

class TalkBubble {
public:
    engine::Ref<engine::Text> content;
    engine::Ref<engine::TweenAnimation> showTween, hideTween;
    float delayTime = 0.0f;       // the show animation's length: the typing waits for it
    bool completeStopped = true;  // a stopped show or hide animation is completed first

    // Opens the bubble when closed and types the text (a running typing stops). While `scaleOf`
    // is not yet at full size the typing starts after `delayTime`. onTyped runs once it is typed.
    void Show(const std::string& text, const engine::Transform& scaleOf, std::function<void()> onTyped = nullptr);
    // Nothing when closed; otherwise the typing completes, the hide animation plays (at once when
    // instant).
    void Hide(bool instant);
    [[nodiscard]] bool isShow() const { return isShow_; }
    // The typing stops where it is (the owner goes).
    void Stop();

private:
    std::shared_ptr<engine::Tween> typing_;
    bool isShow_ = false;
};

// A line index of count for the character to say: never `current` again when there is another
// (draw gives a candidate in 0 .. count-1; out of range reads as 0). count must be positive.
int PickTalkLine(int count, int current, const std::function<int(int)>& draw);
// The character's press: down to 0.95 and back over 0.3 s each way; a press running stops.
void PressTalker(engine::Transform& talker, std::shared_ptr<engine::Tween>& press);

}  // namespace ui
