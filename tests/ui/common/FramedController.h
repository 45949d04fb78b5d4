#pragma once
// A controller as the content's framed ones are: one state whose clip shows plain pictures in
// turn, each a texture named as given, so that a case can tell which frame an image shows.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"

namespace ui::test {

inline std::shared_ptr<const engine::AnimatorController> FramedController(const std::string& name, float length, bool loop,
                                                                          const std::vector<std::string>& frames) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = name;
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    engine::AnimatorState state;
    state.name = name;
    state.clip = std::move(clip);
    c->layers.emplace_back();
    c->layers.back().states.push_back(std::move(state));
    for (const std::string& frame : frames) {
        c->clipFrames[name].push_back(engine::Sprite::Create(engine::Texture::Solid(frame, 2, 2, engine::Color::White())));
    }
    return c;
}

// "<prefix><first>", "<prefix><first + 1>", ...: count names.
inline std::vector<std::string> FrameNames(const std::string& prefix, int first, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(first + i));
    return names;
}

}  // namespace ui::test
