/*
 * Passes a panel's callbacks on to its list of parts, in list order and mostly after the base
 * panel's own handling. The list is filled in Awake from a process-wide provider, so the provider
 * must be set before a holder wakes.
 */
#include "startup/scripts/PanelHolders.h"

#include "platform/engine/ComponentRegistry.h"

namespace scripts {

namespace {
std::function<IFixUIPanelArray(int)>& Provider() {
    static std::function<IFixUIPanelArray(int)> provider;
    return provider;
}
}  // namespace

// typeid of a polymorphic object gives its run-time class, so derived panels get their own names.
std::string BaseUIPanel::GetSpecialName() const { return engine::UnqualifiedTypeName(typeid(*this)); }

IFixUIPanelArray IFixUIPanelManager::GetIFixUIPanelArray(int ifixIndex) {
    return Provider() ? Provider()(ifixIndex) : IFixUIPanelArray{};
}

void IFixUIPanelManager::SetProvider(std::function<IFixUIPanelArray(int)> provider) { Provider() = std::move(provider); }

void IFixHolderUIPanel::Awake() {
    BaseUIPanel::Awake();
    // A list filled beforehand is kept. Entries must not be null, since the loops call them
    // unchecked.
    if (fixUIPanelArray.empty()) fixUIPanelArray = IFixUIPanelManager::GetIFixUIPanelArray(ifixIndex);
    for (const auto& part : fixUIPanelArray) part->Awake(GetGameObject());
}

void IFixHolderUIPanel::OnShow() {
    BaseUIPanel::OnShow();
    for (const auto& part : fixUIPanelArray) part->OnShow();
}

void IFixHolderUIPanel::OnHide() {
    BaseUIPanel::OnHide();
    for (const auto& part : fixUIPanelArray) part->OnHide();
}

void IFixHolderUIPanel::Show() {
    for (const auto& part : fixUIPanelArray) part->Show();
}

void IFixHolderUIPanel::OnDestroy() {
    BaseUIPanel::OnDestroy();
    for (const auto& part : fixUIPanelArray) part->OnDestroy();
}

void IFixHolderUIPanelWithUpdate::Update() {
    for (const auto& part : fixUIPanelArray) part->Update();
}

}  // namespace scripts
