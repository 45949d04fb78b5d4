#include "ui/framework/BaseUIPanel.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "ui/framework/UIRoot.h"

namespace ui {

// ---- BaseUIPanel -------------------------------------------------------------------------------

void BaseUIPanel::Awake() {
    UIPanelManager::AddPanel(*this);
    if (auto* e = GetComponent<engine::PopupElement>()) {
        element_ = e;
        // Show and hide start before the animations; a popup's object goes once it has played out.
        elementConnections_.push_back(e->onShowStarted.Connect([this] { OnShow(); }));
        elementConnections_.push_back(e->onHideStarted.Connect([this] { OnHideSelf(); }));
        if (auto* popup = dynamic_cast<engine::Popup*>(e)) {
            // The popup's panel fills its custom-data slot (the first panel of the object).
            if (popup->Data() == nullptr) popup->SetData(this);
            elementConnections_.push_back(e->onHideFinished.Connect([this] { OnOutAnimationsFinish(); }));
        }
    }
    AddListener(kReconnectEvent, [this] { UpdateByReconnect(); });
}

void BaseUIPanel::Start() {
    if (engine::PopupElement* e = element_.Get(); e != nullptr && !e->startHidden) OnShow();
}

void BaseUIPanel::OnEnable() {
    if (!element_) OnShow();
}

void BaseUIPanel::OnDisable() {
    if (!element_) OnHideSelf();
}

void BaseUIPanel::OnDestroy() {
    if (engine::PopupElement* e = element_.Get()) {
        std::size_t i = 0;
        for (std::uint64_t id : elementConnections_) {
            if (i == 0) e->onShowStarted.Disconnect(id);
            if (i == 1) e->onHideStarted.Disconnect(id);
            if (i == 2) e->onHideFinished.Disconnect(id);
            ++i;
        }
    }
    elementConnections_.clear();
    OnHideSelf();
    UIPanelManager::RemovePanel(*this);
}

void BaseUIPanel::OnShow() {
    if (!isAddEvent_) {
        for (Entry& entry : delegateDic_) entry.handle = entry.attach();
        isAddEvent_ = true;
    }
    isShow_ = true;
}

void BaseUIPanel::DetachAll() {
    for (Entry& entry : delegateDic_) {
        if (entry.handle) core::EventDispatcher::Instance().RemoveListener(entry.name, entry.handle);
        entry.handle = {};
    }
}

void BaseUIPanel::OnHideSelf() {
    if (!isAddEvent_) return;
    DetachAll();
    isAddEvent_ = false;
    isShow_ = false;
    OnHide();
}

void BaseUIPanel::OnOutAnimationsFinish() { GetGameObject().SetActive(false); }

void BaseUIPanel::ResetObj() {
    // A shown panel with an element is still attached here (the pool's deactivation does not
    // hide it): take its registrations off before the table goes.
    DetachAll();
    isAddEvent_ = false;
    delegateDic_.clear();
}

std::string BaseUIPanel::GetSpecialName() const { return engine::UnqualifiedTypeName(typeid(*this)); }

std::vector<std::string> BaseUIPanel::ListenerNames() const {
    std::vector<std::string> out;
    out.reserve(delegateDic_.size());
    for (const Entry& entry : delegateDic_) out.push_back(entry.name);
    return out;
}

void BaseUIPanel::AddListener(std::string_view eventName, core::EventHandler handler) {
    AddEntry(eventName, [name = std::string(eventName), fn = std::move(handler)] {
        return core::EventDispatcher::Instance().AddListener(name, fn);
    });
}

void BaseUIPanel::AddEntry(std::string_view eventName, std::function<core::EventHandle()> attach) {
    const bool known = std::any_of(delegateDic_.begin(), delegateDic_.end(),
                                   [eventName](const Entry& e) { return e.name == eventName; });
    if (known) throw std::logic_error("该事件已经被注册：" + std::string(eventName));
    Entry& entry = delegateDic_.emplace_back(Entry{std::string(eventName), std::move(attach), {}});
    if (isAddEvent_) entry.handle = entry.attach();
}

void BaseUIPanel::RemoveListener(std::string_view eventName) {
    const auto it = std::find_if(delegateDic_.begin(), delegateDic_.end(),
                                 [eventName](const Entry& e) { return e.name == eventName; });
    if (it == delegateDic_.end()) return;
    if (it->handle) core::EventDispatcher::Instance().RemoveListener(it->name, it->handle);
    delegateDic_.erase(it);
}

// ---- UIPanelManager ----------------------------------------------------------------------------

namespace {

struct Registry {
    std::map<std::string, engine::Ref<BaseUIPanel>, std::less<>> dic;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

// Set up on first use in each World: the root's hook runs OnLevelLoad after every scene load.
void UIPanelManager::EnsureHooked() {
    if (engine::World::TryCurrent() != nullptr) UIRoot::Get();
}

void UIPanelManager::AddPanel(BaseUIPanel& panel) {
    EnsureHooked();
    Reg().dic[panel.GetSpecialName()] = &panel;
}

void UIPanelManager::RemovePanel(const BaseUIPanel& panel) {
    auto& dic = Reg().dic;
    if (const auto it = dic.find(panel.GetSpecialName()); it != dic.end()) dic.erase(it);
}

BaseUIPanel* UIPanelManager::GetPanel(std::string_view specialName) {
    auto& dic = Reg().dic;
    const auto it = dic.find(specialName);
    return it == dic.end() ? nullptr : it->second.Get();
}

void UIPanelManager::DestroyPanel(BaseUIPanel& panel) { panel.GetWorld().Destroy(panel.GetGameObject()); }

void UIPanelManager::OnLevelLoad() {
    std::vector<engine::Ref<BaseUIPanel>> snapshot;
    for (const auto& [name, panel] : Reg().dic) snapshot.push_back(panel);
    for (const auto& panel : snapshot) {
        if (BaseUIPanel* p = panel.Get()) p->OnLevelChange();
    }
}

std::size_t UIPanelManager::Count() {
    std::size_t n = 0;
    for (const auto& [name, panel] : Reg().dic) n += panel ? 1 : 0;
    return n;
}

// ---- UIElementBuilder --------------------------------------------------------------------------

engine::GameObject& UIElementBuilder::Widget(std::size_t index) const {
    if (index >= gameobjectList.size()) {
        throw std::out_of_range(GetGameObject().Name() + ": UIElementBuilder has " +
                                std::to_string(gameobjectList.size()) + " widgets, index " + std::to_string(index));
    }
    engine::GameObject* o = gameobjectList[index].Get();
    if (o == nullptr) {
        throw std::out_of_range(GetGameObject().Name() + ": UIElementBuilder widget " + std::to_string(index) + " is gone");
    }
    return *o;
}

std::vector<engine::Ref<engine::GameObject>> UIElementBuilder::TakeWidgets(engine::Component& panel, std::size_t count) {
    auto* builder = panel.GetGameObject().GetComponent<UIElementBuilder>();
    if (builder == nullptr) throw std::runtime_error(panel.TypeName() + ": no widget list on " + panel.GetGameObject().Name());
    std::vector<engine::Ref<engine::GameObject>> widgets;
    widgets.reserve(count);
    for (std::size_t i = 0; i < count; ++i) widgets.emplace_back(&builder->Widget(i));
    panel.GetWorld().Destroy(*builder);
    return widgets;
}

}  // namespace ui
