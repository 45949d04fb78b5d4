#pragma once
// Rows of copies of a template, as the pet window and the sigil panels build their lists.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"

namespace ui {

// A row of entries for a wanted count: the first n refreshed and shown, the rest hidden, missing
// ones copied from the template under `parent`; the layout then rebuilt at once.
template <class Item, class Make, class Fill>
void BuildRow(engine::GameObject& templ, engine::GameObject& parent, std::vector<engine::Ref<engine::GameObject>>& clones,
              std::vector<std::unique_ptr<Item>>& items, std::size_t n, Make make, Fill fill) {
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= items.size()) {
            engine::GameObject& copy = templ.GetWorld().Instantiate(templ, &parent);
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({1, 1, 1});
            clones.emplace_back(&copy);
            items.push_back(make(copy, static_cast<int>(i)));
        }
        clones[i]->SetActive(true);
        fill(*items[i], static_cast<int>(i));
    }
    for (std::size_t i = n; i < clones.size(); ++i) clones[i]->SetActive(false);
    engine::Canvas::ForceUpdateCanvases();
}

}  // namespace ui
