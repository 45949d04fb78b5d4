/*
 * Adds components by class name inside Awake, so the name lists must be filled before the object
 * wakes.
 */
#include "ui/common/ComponentAdders.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"

namespace ui {

void AutoAddComponent::Awake() {
    engine::GameObject& o = GetGameObject();
    engine::Logger::Error(o.Name() + " 使用AutoAddComponent");
    // Works on a copy, so the erase below leaves componentNameList as it was authored.
    std::vector<std::string> names = componentNameList;
    if (const auto holder = std::find(names.begin(), names.end(), "PropertyHolder"); holder != names.end()) {
        o.AddComponent("PropertyHolder");
        names.erase(holder);
    }
    for (const std::string& name : names) o.AddComponent(name);
    // The list is read after the adding, so the new components are told too.
    for (engine::Component* c : o.GetComponents<engine::Component>()) {
        if (auto* told = dynamic_cast<IAwakeAfterAutoAdd*>(c)) told->AwakeAfterAutoAdd();
    }
}

void AutoAddComponent::Update() {
    if (framesLeft_ < 0) return;
    // Start sets 2: the first Update leaves 1, the second reaches 0 and destroys the component.
    if (--framesLeft_ <= 0) {
        framesLeft_ = -1;
        GetGameObject().GetWorld().Destroy(*this);
    }
}

void PanelInit::Awake() {
    for (const std::string& name : initComponentName) GetGameObject().AddComponent(name);
}

}  // namespace ui
