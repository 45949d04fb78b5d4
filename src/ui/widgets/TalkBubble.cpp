/*
 * Types a text into the bubble by running a float from 0 to 1 and writing a growing prefix of code
 * points at each step. isShow_ decides whether Show and Hide play their animations, and typing_
 * holds the one typing tween, which Show replaces and Hide and Stop end. The free functions at the
 * end keep no state of their own.
 */
#include "ui/widgets/TalkBubble.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"

namespace ui {

std::string Utf8Prefix(const std::string& s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a code point, so the loop ends where code point n+1
        // starts and keeps the whole nth one. For the bytes 61 C3 A9 62 and n = 2 it returns the
        // first three; an n beyond the text returns all of it.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == n) break;
            ++seen;
        }
    }
    return s.substr(0, i);
}

std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

void TalkBubble::Show(const std::string& text, const engine::Transform& scaleOf, std::function<void()> onTyped) {
    if (!content) return;
    if (!isShow_) {
        if (hideTween && hideTween->tween) hideTween->tween->Kill(completeStopped);
        if (showTween) showTween->CreateTween().Restart();
        if (typing_ && typing_->IsPlaying()) typing_->Kill(false);
        isShow_ = true;
    }
    const bool delayed = scaleOf.LocalScale().x != 1.0f;
    if (typing_) typing_->Kill(false);
    content->text.clear();
    engine::Ref<engine::Text> target = content;
    const std::size_t n = Utf8Length(text);
    float typed = 0.0f;
    typing_ = engine::Tweens::To<float>([typed]() mutable { return typed; },
                                        [target, text, n](float v) {
                                            // Adding 0.5 rounds to the nearest count: with n = 5,
                                            // v = 0.5 shows 3 code points and v = 1 shows all 5.
                                            if (target) target.Get()->text = Utf8Prefix(text, static_cast<std::size_t>(v * static_cast<float>(n) + 0.5f));
                                        },
                                        1.0f, 1.0f);
    typing_->SetEase(engine::Ease::Linear);
    if (onTyped) typing_->OnComplete(std::move(onTyped));
    if (delayed) typing_->SetDelay(delayTime);
}

void TalkBubble::Hide(bool instant) {
    if (!isShow_) return;
    if (typing_) {
        if (typing_->IsActive()) typing_->Kill(true);
        typing_.reset();
    }
    if (showTween && showTween->tween) showTween->tween->Kill(completeStopped);
    if (hideTween) {
        engine::Tween& hide = hideTween->CreateTween();
        hide.Restart();
        if (instant) hide.Complete();
    }
    isShow_ = false;
}

// isShow_ stays as it is, so a Show after this on an open bubble types without playing the show
// animation again.
void TalkBubble::Stop() {
    if (typing_) typing_->Kill(false);
    typing_.reset();
}

int PickTalkLine(int count, int current, const std::function<int(int)>& draw) {
    int candidate = 0;
    // With one line there is no other to change to: that line is said again.
    while (count > 1 && candidate == current) {
        candidate = draw(count);
        // An out-of-range draw counts as 0 and is drawn again when current is 0: for count 3,
        // draws of 5 and then 2 give 2.
        if (candidate < 0 || candidate >= count) candidate = 0;
    }
    return candidate;
}

void PressTalker(engine::Transform& talker, std::shared_ptr<engine::Tween>& press) {
    if (press) press->Kill();
    engine::Ref<engine::GameObject> go(&talker.GetGameObject());
    // The callback writes the return tween through this address, so that a new press can kill that
    // half too. The caller's pointer must therefore stay in place until the first half has ended;
    // go guards only the talker.
    std::shared_ptr<engine::Tween>* slot = &press;
    press = engine::Tweens::Scale(talker, {0.95f, 0.95f, 1}, 0.3f);
    press->OnComplete([go, slot] {
        if (go) *slot = engine::Tweens::Scale(go->GetTransform(), {1, 1, 1}, 0.3f);
    });
}

}  // namespace ui
