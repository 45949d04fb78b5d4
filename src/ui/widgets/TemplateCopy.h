#pragma once
// A copy of an authored template beside it: under the template's parent, at scale 1, shown or
// hidden. The copy's activation comes after its scale.

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace ui {

inline engine::GameObject& CopyOfTemplate(engine::GameObject& templ, bool shown = true) {
    engine::GameObject& copy = templ.GetWorld().Instantiate(templ, templ.Parent());
    copy.GetTransform().SetLocalScale({1, 1, 1});
    copy.SetActive(shown);
    return copy;
}

}  // namespace ui
