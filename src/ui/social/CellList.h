#pragma once
// Cells copied from a template under the template's parent, made as needed and kept: Fill
// shows the first n (in order after the template) and hides the rest. The template stays hidden.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace ui::social {

inline std::vector<engine::GameObject*> FillCells(engine::GameObject& cellTemplate,
                                                  std::vector<engine::Ref<engine::GameObject>>& made, std::size_t n) {
    cellTemplate.SetActive(false);
    std::vector<engine::GameObject*> shown;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= made.size() || !made[i]) {
            engine::GameObject& copy = cellTemplate.GetWorld().Instantiate(cellTemplate, cellTemplate.Parent());
            copy.GetTransform().SetLocalScale({1, 1, 1});
            if (i >= made.size()) made.emplace_back(&copy);
            else made[i] = &copy;
        }
        made[i]->SetActive(true);
        shown.push_back(made[i].Get());
    }
    for (std::size_t i = n; i < made.size(); ++i) {
        if (made[i]) made[i]->SetActive(false);
    }
    return shown;
}

inline std::vector<engine::GameObject*> ShownCells(const std::vector<engine::Ref<engine::GameObject>>& made) {
    std::vector<engine::GameObject*> out;
    for (const auto& c : made) {
        if (c && c->ActiveSelf()) out.push_back(c.Get());
    }
    return out;
}

}  // namespace ui::social
