#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace ui {

// Shows or hides a widget that may be missing; one already in that state is left untouched.
inline void SetShown(engine::GameObject* o, bool show) {
    if (o != nullptr && o->ActiveSelf() != show) o->SetActive(show);
}
inline void SetShown(engine::GameObject& o, bool show) { SetShown(&o, show); }
inline void SetShown(engine::Component* c, bool show) { SetShown(c != nullptr ? &c->GetGameObject() : nullptr, show); }

}  // namespace ui
