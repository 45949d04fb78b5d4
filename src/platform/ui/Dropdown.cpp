/*
 * Runs a dropdown whose open state lives in objects on the root canvas. Show creates the blocker,
 * the list and the items, and keeps Refs to them. Choosing an item goes through its toggle to
 * SetValue and then Hide, while a click on the blocker goes straight to Hide. Value changes pass
 * through Set, which clamps, updates the caption and then signals.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// A blocker's press closes its dropdown.
class DropdownBlocker final : public Behaviour, public IPointerHandler {
public:
    Ref<Dropdown> owner;
    // Accepting the press makes this the pointer's handler, without which no click would follow.
    bool OnPointerDown(const PointerEvent&) override { return true; }
    void OnPointerClick(const PointerEvent&) override {
        if (owner) owner->Hide();
    }
};

}  // namespace

void Dropdown::Set(int v, bool notify) {
    // Empty options are handled apart because clamp needs an upper bound not below the lower one.
    // With three options, 7 becomes 2 and -1 becomes 0.
    const int c = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (c == value_) return;
    // Stored before the signal, so a listener that reads Value() gets the new choice.
    value_ = c;
    RefreshShownValue();
    if (notify) onValueChanged.Emit(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    const OptionData* o = options.empty() ? nullptr : &options[static_cast<std::size_t>(value_)];
    if (captionText) captionText->text = o ? o->text : std::string();
    if (captionImage) captionImage->sprite = o ? o->image : nullptr;
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) Show();
}

GameObject& Dropdown::CreateBlocker(Canvas& rootCanvas) {
    GameObject& b = GetWorld().CreateObject("Blocker");
    b.SetParent(&rootCanvas.GetGameObject(), false);
    b.AddComponent<RectTransform>().Stretch();
    // The image is fully transparent and is there because the pointer raycast finds only graphics.
    auto& img = b.AddComponent<Image>();
    img.color = Color::Clear();
    b.AddComponent<DropdownBlocker>().owner = this;
    return b;
}

void Dropdown::DestroyBlocker(GameObject& blocker) { GetWorld().Destroy(blocker); }

GameObject& Dropdown::CreateDropdownList() {
    // On the root canvas after the blocker, so that it draws and catches presses above it;
    // placed under the control from the control's last layout.
    Canvas* canvas = Canvas::Of(GetGameObject());
    // Climbs on to the outermost canvas, the same one Show gives to CreateBlocker, so that blocker
    // and list become siblings.
    for (GameObject* g = canvas ? canvas->GetGameObject().Parent() : nullptr; g; g = g->Parent()) {
        if (auto* c = g->GetComponent<Canvas>()) canvas = c;
    }
    GameObject& list = GetWorld().CreateObject("Dropdown List");
    list.SetParent(canvas ? &canvas->GetGameObject() : &GetGameObject(), false);
    auto& rt = list.AddComponent<RectTransform>();
    const auto* own = GetComponent<RectTransform>();
    const Rect at = own ? own->CanvasRect() : Rect{};
    // The pivot is the list's top left corner, put at the control's lower left, so the list hangs
    // down. With the control's bottom at 200 and three options of 30, it covers 110 to 200.
    rt.SetAnchorsAndPivot({0.0f, 0.0f}, {0.0f, 1.0f});
    rt.anchoredPosition = {at.x, at.y};
    rt.sizeDelta = {at.width, itemHeight * static_cast<float>(options.size())};
    list.AddComponent<Image>().color = Color{0.95f, 0.95f, 0.95f, 1.0f};
    return list;
}

void Dropdown::DestroyDropdownList(GameObject& list) { GetWorld().Destroy(list); }

DropdownItem Dropdown::CreateItem(GameObject& list, int index) {
    GameObject& item = GetWorld().CreateObject("Item " + std::to_string(index) + ": " + options[static_cast<std::size_t>(index)].text);
    item.SetParent(&list, false);
    auto& rt = item.AddComponent<RectTransform>();
    rt.anchorMin = {0.0f, 1.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.pivot = {0.5f, 1.0f};
    // Offsets count down from the top of the list: with a height of 30, item 2 starts 60 below it.
    rt.anchoredPosition = {0.0f, -itemHeight * static_cast<float>(index)};
    rt.sizeDelta = {0.0f, itemHeight};
    auto& image = item.AddComponent<Image>();
    image.sprite = options[static_cast<std::size_t>(index)].image;
    image.color = Color::Clear();
    auto& toggle = item.AddComponent<Toggle>();
    // Set silently and before the handler is connected, so opening the list does not count as a
    // choice.
    toggle.SetIsOnWithoutNotify(index == value_);
    GameObject& label = GetWorld().CreateObject("Item Label");
    label.SetParent(&item, false);
    label.AddComponent<RectTransform>().Stretch();
    auto& text = label.AddComponent<Text>();
    text.text = options[static_cast<std::size_t>(index)].text;
    text.color = Color::Black();
    text.alignment = TextAnchor::MiddleLeft;
    // Leaves the item's own image as the target of the press, rather than the label drawn above
    // it.
    text.raycastTarget = false;
    Ref<Dropdown> self(this);
    // The new toggle state is ignored: a change either way picks this option. Picking the current
    // one raises no onValueChanged, as Set returns early, but still closes the list.
    toggle.onValueChanged.Connect([self, index](bool) {
        if (!self) return;
        self->SetValue(index);
        self->Hide();
    });
    return {&item, &text, &image, &rt, &toggle};
}

void Dropdown::DestroyItem(DropdownItem& item) {
    // The Ref is empty if the object has already been destroyed.
    if (item.object) GetWorld().Destroy(*item.object);
}

void Dropdown::Show() {
    if (IsExpanded() || !IsActiveAndEnabled()) return;
    Canvas* canvas = Canvas::Of(GetGameObject());
    if (!canvas) return;
    for (GameObject* g = canvas->GetGameObject().Parent(); g; g = g->Parent()) {
        if (auto* c = g->GetComponent<Canvas>()) canvas = c;
    }
    blocker_ = &CreateBlocker(*canvas);
    // The list goes above the blocker (CreateDropdownList finds the root canvas itself).
    list_ = &CreateDropdownList();
    for (int i = 0; i < static_cast<int>(options.size()); ++i) items_.push_back(CreateItem(*list_, i));
}

// Each member is emptied before the matching destroy hook runs, so a hook that calls Hide again
// finds nothing to destroy twice, and IsExpanded is already false when the list goes.
void Dropdown::Hide() {
    auto items = std::move(items_);
    items_.clear();
    for (auto& item : items) DestroyItem(item);
    if (list_) {
        GameObject& l = *list_;
        list_ = nullptr;
        DestroyDropdownList(l);
    }
    if (blocker_) {
        GameObject& b = *blocker_;
        blocker_ = nullptr;
        DestroyBlocker(b);
    }
}

void Dropdown::Awake() {
    Selectable::Awake();
    // Template texts are added after any options already present, then cleared so that they are
    // taken only once. With no options at all, the caption keeps its own text.
    for (const std::string& text : optionTexts) options.push_back({text, nullptr});
    optionTexts.clear();
    if (!options.empty()) RefreshShownValue();
}

// The open list and blocker hang under the root canvas, not under this control, so they have to be
// removed explicitly.
void Dropdown::OnDestroy() { Hide(); }

}  // namespace engine
