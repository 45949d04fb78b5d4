/*
 * Shows or hides a dot by asking updateViewAction_ whenever a listened event fires or the
 * component is enabled, and passes the answer on through SetView to the dots that mirror it. Links
 * are kept in both directions: sameFuncHelperList holds the dots that follow this one,
 * attachRedHelperList the dots it follows. Names outlive a disable, while bus registrations in
 * attached_ are dropped then and made again on enable.
 */
#include "ui/widgets/UIRedImageHelper.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/WhileAlive.h"

namespace ui {
namespace {

// Entries whose dot no longer exists are dropped in the same pass.
void Erase(std::vector<engine::Ref<UIRedImageHelper>>& list, const UIRedImageHelper* helper) {
    std::erase_if(list, [helper](const engine::Ref<UIRedImageHelper>& r) { return r.Get() == helper || !r; });
}

}  // namespace

void UIRedImageHelper::Awake() {
    // Followers that are already in the list at this point have no link back yet;
    // AddSameFuncHelper writes both sides itself.
    for (auto& h : sameFuncHelperList) {
        if (h) h->attachRedHelperList.emplace_back(this);
    }
}

void UIRedImageHelper::Init(const std::string& eventName, std::function<bool()> action) {
    listenEventName.push_back(eventName);
    updateViewAction_ = std::move(action);
    // While inactive the name is only stored; OnEnable then attaches it and asks the question.
    if (IsActiveAndEnabled()) {
        Attach(eventName);
        UpdateView();
    }
}

void UIRedImageHelper::AddListenerMore(const std::string& eventName) {
    listenEventName.push_back(eventName);
    if (IsActiveAndEnabled()) Attach(eventName);
}

void UIRedImageHelper::AddSameFuncHelper(UIRedImageHelper& helper) {
    // SetView recurses along the links, so a loop would never end. If A is mirrored by B and B by
    // C, then C taking A as its mirror is refused, because A already reaches C.
    if (&helper == this || helper.Mirrors(*this)) {
        engine::Logger::Error("red dot " + GetGameObject().Name() + ": mirroring " + helper.GetGameObject().Name() +
                              " would close a loop; not linked");
        return;
    }
    sameFuncHelperList.emplace_back(&helper);
    helper.attachRedHelperList.emplace_back(this);
    helper.SetView(redImageObj && redImageObj->ActiveSelf());
}

// Searches depth first through followers of followers; it ends because the links hold no loop.
bool UIRedImageHelper::Mirrors(const UIRedImageHelper& target) const {
    for (const auto& h : sameFuncHelperList) {
        if (h && (h.Get() == &target || h->Mirrors(target))) return true;
    }
    return false;
}

void UIRedImageHelper::Clean() {
    DetachAll();
    listenEventName.clear();
    updateViewAction_ = nullptr;
    for (auto& h : attachRedHelperList) {
        if (h) Erase(h->sameFuncHelperList, this);
    }
    for (auto& h : sameFuncHelperList) {
        if (h) Erase(h->attachRedHelperList, this);
    }
    attachRedHelperList.clear();
    // The mirrors still take the closing SetView(false): they followed this dot until now.
    auto mirrors = std::move(sameFuncHelperList);
    sameFuncHelperList.clear();
    // The list is empty by now, so this call reaches only this dot's own image; the loop below
    // then hides the former followers, and through them their own.
    SetView(false);
    for (auto& h : mirrors) {
        if (h) h->SetView(false);
    }
}

void UIRedImageHelper::UpdateView() {
    if (!updateViewAction_) {
        // A name added through AddListenerMore before any Init: nothing to ask yet.
        engine::Logger::Error("red dot " + GetGameObject().Name() + ": no question set (Init first)");
        return;
    }
    SetView(updateViewAction_());
}

void UIRedImageHelper::SetView(bool isActive) {
    // A dot without an image still passes the value on to its followers.
    if (redImageObj) redImageObj->SetActive(isActive);
    const auto mirrors = sameFuncHelperList;  // a mirror's view may change the list
    for (const auto& h : mirrors) {
        if (h) h->SetView(isActive);
    }
}

void UIRedImageHelper::OnEnable() {
    // A dot without names, such as one that only mirrors another, keeps the view last pushed to it
    // instead of asking.
    if (listenEventName.empty()) return;
    for (const std::string& name : listenEventName) Attach(name);
    UpdateView();
}

void UIRedImageHelper::OnDisable() { DetachAll(); }

void UIRedImageHelper::OnDestroy() {
    DetachAll();
    // Takes this dot out of the lists of those it follows, so that they stop pushing to it.
    for (auto& h : attachRedHelperList) {
        if (h) Erase(h->sameFuncHelperList, this);
    }
}

void UIRedImageHelper::Attach(const std::string& eventName) {
    core::EventHandle handle = core::EventDispatcher::Instance().AddListener(eventName, engine::WhileAlive(*this, [this](const core::EventArgs&) {
        UpdateView();
    }));
    // The name is kept beside the handle because RemoveListener needs both.
    attached_.emplace_back(eventName, handle);
}

void UIRedImageHelper::DetachAll() {
    for (const auto& [name, handle] : attached_) core::EventDispatcher::Instance().RemoveListener(name, handle);
    attached_.clear();
}

}  // namespace ui
