/*
 * Ties an object to its weak handles: Refs share the anchor made here, LinkedRefs sit in an
 * intrusive list, and Invalidate cuts both off.
 */
#include "platform/engine/Object.h"

#include <atomic>

#include "platform/engine/BlockPool.h"

namespace engine {
namespace {
std::atomic<std::uint64_t> nextObjectId{1};
}

Object::Object() : anchor_(std::allocate_shared<detail::Anchor>(pool::Allocator<detail::Anchor>{})), id_(nextObjectId++) { anchor_->object = this; }

Object::~Object() { Invalidate(); }

void* Object::operator new(std::size_t size) { return pool::Allocate(size); }

void Object::operator delete(void* block, std::size_t size) noexcept { pool::Free(block, size); }

void Object::Invalidate() {
    if (anchor_) anchor_->object = nullptr;
    // The head moves on before the entry is wiped, as wiping clears its next; a repeated call
    // finds the list empty.
    while (detail::Link* link = links_) {
        links_ = link->next;
        *link = {};
    }
}

void Object::AddLink(detail::Link& link) {
    link.target = this;
    link.prev = nullptr;
    link.next = links_;
    if (links_) links_->prev = &link;
    links_ = &link;
}

void Object::RemoveLink(detail::Link& link) {
    // A link without a target is in no list, so removing it again, or after Invalidate, does
    // nothing.
    if (!link.target) return;
    if (link.prev) {
        link.prev->next = link.next;
    } else {
        link.target->links_ = link.next;
    }
    if (link.next) link.next->prev = link.prev;
    link = {};
}

}  // namespace engine
