#pragma once
// Controls a person sees as bare rectangles: an active button that draws neither a picture (an
// image's sprite, a raw image's texture) nor a text, on its own object or anywhere below it.
// Nothing on such a square says what pressing it does.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui::test {

// Whether the object or a shown object below it draws a picture or a text.
inline bool DrawsPictureOrText(const engine::GameObject& go) {
    if (!go.ActiveInHierarchy()) return false;
    if (const auto* image = go.GetComponent<engine::Image>(); image && image->Enabled() && image->sprite && image->color.a > 0) return true;
    if (const auto* raw = go.GetComponent<engine::RawImage>(); raw && raw->Enabled() && raw->texture && raw->color.a > 0) return true;
    if (const auto* text = go.GetComponent<engine::Text>(); text && text->Enabled() && !text->text.empty() && text->color.a > 0) return true;
    const engine::Transform& t = go.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        if (DrawsPictureOrText(t.Child(i).GetGameObject())) return true;
    }
    return false;
}

// The "parent/.../name" paths (below root) of the shown buttons under root that draw nothing a
// person could read. A button whose own graphic is clear is an invisible hit area, not a square.
inline std::vector<std::string> PlainControls(const engine::GameObject& root) {
    std::vector<std::string> plain;
    for (const engine::Button* button : root.GetComponentsInChildren<engine::Button>()) {
        const engine::GameObject& go = button->GetGameObject();
        const auto* own = go.GetComponent<engine::Image>();
        if (own == nullptr || !own->Enabled() || own->color.a == 0) continue;
        if (DrawsPictureOrText(go)) continue;
        std::string path = go.Name();
        for (const engine::Transform* p = go.GetTransform().Parent(); p && &p->GetGameObject() != &root; p = p->Parent()) {
            path = p->GetGameObject().Name() + "/" + path;
        }
        plain.push_back(path);
    }
    return plain;
}

}  // namespace ui::test
