/*
 * Gives drawn elements their RectTransform, throwing when the object has none, and sizes an image
 * to its sprite; without a sprite SetNativeSize changes nothing.
 */
#include "platform/ui/Graphic.h"

#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::Rect() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) throw std::logic_error("UI element " + GetGameObject().Name() + " has no RectTransform");
    return *rt;
}

void Image::SetNativeSize() {
    if (!sprite) return;
    Rect().sizeDelta = {static_cast<float>(sprite->Rect().width), static_cast<float>(sprite->Rect().height)};
}

}  // namespace engine
