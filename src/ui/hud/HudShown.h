#pragma once

#include "platform/engine/GameObject.h"

namespace ui {

// Shows or hides a widget that may be missing; one already in that state is left untouched.
inline void SetShown(engine::GameObject* o, bool show) {
    if (o != nullptr && o->ActiveSelf() != show) o->SetActive(show);
}

}  // namespace ui
