#include "ui/framework/UIRoot.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui {

namespace {
engine::Ref<UIRoot>& Current() {
    static engine::Ref<UIRoot> root;
    return root;
}
}  // namespace

UIRoot* UIRoot::Find() {
    UIRoot* root = Current().Get();
    if (root != nullptr && &root->GetWorld() != engine::World::TryCurrent()) return nullptr;
    return root;
}

UIRoot& UIRoot::Get() {
    if (UIRoot* root = Find()) return *root;
    engine::World& world = engine::World::Current();
    engine::GameObject& o = world.CreateObject(kObjectName);
    world.KeepAcrossLoads(o);
    if (!o.GetComponent<engine::RectTransform>()) o.AddComponent<engine::RectTransform>();
    o.AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
    // The popup templates are laid out for the design size: scaled to whatever the screen is. The
    // stored match is the height (a wider screen shows more at the sides); the start-up's screen
    // fit turns narrow screens and tablets to the width.
    UseDesignSize(o).matchWidthOrHeight = kStoredMatch;
    o.GetComponent<engine::Canvas>()->RebuildLayout();
    // Popups show and hide with tweens: the root advances the shared tween manager each frame.
    o.AddComponent<engine::TweenRunner>();
    UIRoot& root = o.AddComponent<UIRoot>();
    Current() = &root;
    return root;
}

void UIRoot::Awake() {
    before_ = GetWorld().beforeSceneLoad.Connect([](const std::string&, engine::LoadMode mode) {
        if (mode == engine::LoadMode::Single) UINotificationUtil::BeforeSceneLoad();
    });
    after_ = GetWorld().afterSceneLoaded.Connect([](engine::Scene&, engine::LoadMode) { UIPanelManager::OnLevelLoad(); });
}

void UIRoot::OnDestroy() {
    GetWorld().beforeSceneLoad.Disconnect(before_);
    GetWorld().afterSceneLoaded.Disconnect(after_);
}

}  // namespace ui
