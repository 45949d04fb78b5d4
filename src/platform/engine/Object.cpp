#include "platform/engine/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextObjectId{1};
}

Object::Object() : anchor_(std::make_shared<detail::Anchor>()), id_(nextObjectId++) { anchor_->object = this; }

Object::~Object() { Invalidate(); }

void Object::Invalidate() {
    if (anchor_) anchor_->object = nullptr;
}

}  // namespace engine
