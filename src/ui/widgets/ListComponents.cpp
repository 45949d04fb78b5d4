/*
 * Fills lists and grids from data with clones of a template item, and fits scroll positions and
 * text frames to their content. Both Refresh methods keep their clones: clone i serves data index
 * i, missing clones are added and surplus ones hidden. The selecting list builds on the plain one
 * and keeps the chosen indices in the order they were tapped, which its confirm and cancel actions
 * receive. The last two components work on their own: one eases a scroll position frame by frame,
 * the other sizes a text and then the frames around it.
 */
#include "ui/widgets/ListComponents.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/text/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/engine/WhileAlive.h"

namespace ui {
namespace {

engine::GameObject& CloneUnder(engine::World& world, const engine::GameObject& original, engine::GameObject& parent) {
    return world.Instantiate(original, &parent);
}

// Works byte by byte. The unsigned char matters, since tolower is undefined for the negative
// values a plain char can hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// ---- ScrollRectInit ----

void ScrollRectInit::Awake() {
    if (scrollRect) viewport_ = scrollRect->viewport;
    if (containerTra) {
        if (auto* element = containerTra->GetGameObject().GetComponent<engine::PopupElement>()) {
            // With a popup element, scrolling is off from the start of hiding until the show has
            // finished, and the viewport seen in Awake is set again at that point.
            element->onShowFinished.Connect(engine::WhileAlive(*this, [this] {
                if (!scrollRect) return;
                scrollRect->SetEnabled(true);
                if (viewport_) scrollRect->viewport = viewport_;
            }));
            element->onHideStarted.Connect(engine::WhileAlive(*this, [this] {
                if (scrollRect) scrollRect->SetEnabled(false);
            }));
            element->onHideFinished.Connect(engine::WhileAlive(*this, [this] {
                // Back to the origin while hidden, so the next show doesn't start where the last
                // one was scrolled to.
                if (scrollRect && scrollRect->content) scrollRect->content->anchoredPosition = {};
            }));
        }
        if (scrollRect) scrollRect->SetEnabled(false);
    }
    if (filterBtn) {
        filterBtn->onClick.Connect(engine::WhileAlive(*this, [this] {
            Filter();
        }));
    }
    if (scrollRect) scrollRect->scrollSensitivity = 10.0f;
}

void ScrollRectInit::Refresh() {
    if (itemObj) itemObj->SetActive(false);
    const int n = DataCount();
    // Empty data needs neither template nor content; it just hides the clones there are.
    if (n > 0 && (!itemObj || !scrollRect || !scrollRect->content)) {
        throw std::invalid_argument("ScrollRectInit on " + GetGameObject().Name() + ": no item template or scroll content");
    }
    // The pool grows but never shrinks: after 5 items, a Refresh with 3 hides clones 3 and 4, and
    // one with 6 then adds a single clone.
    while (static_cast<int>(itemObjList.size()) < n) {
        itemObjList.emplace_back(&CloneUnder(GetWorld(), *itemObj, scrollRect->content->GetGameObject()));
    }
    for (int i = 0; i < static_cast<int>(itemObjList.size()); ++i) {
        engine::GameObject* clone = itemObjList[static_cast<std::size_t>(i)].Get();
        if (clone == nullptr) continue;
        if (i < n) {
            // The item is filled before it is shown. Showing all n items also undoes an earlier
            // Filter.
            if (itemInit) itemInit(*clone, (*dataArray)[static_cast<std::size_t>(i)], i);
            clone->SetActive(true);
        } else {
            clone->SetActive(false);
        }
    }
}

void ScrollRectInit::Filter() {
    if (!dataArray || !filterFunc) return;
    // The search text reaches filterFunc in lower case, so filterFunc has to lower its own side
    // for a match that ignores case.
    const std::string textLower = Lower(filterInputFilter ? filterInputFilter->text : std::string());
    // Bounded by both counts, because the data may have grown since the last Refresh made the
    // clones.
    for (int i = 0; i < DataCount() && i < static_cast<int>(itemObjList.size()); ++i) {
        engine::GameObject* clone = itemObjList[static_cast<std::size_t>(i)].Get();
        if (clone == nullptr) continue;
        clone->SetActive(textLower.empty() || filterFunc((*dataArray)[static_cast<std::size_t>(i)], textLower));
    }
}

// ---- ScrollRectSelectInit ----

void ScrollRectSelectInit::Refresh() {
    // The base class goes first: the loop below needs a clone for each data index.
    ScrollRectInit::Refresh();
    selectList.clear();
    for (int i = 0; i < DataCount(); ++i) {
        engine::GameObject& clone = *itemObjList[static_cast<std::size_t>(i)];
        if (itemIsSelectAction) itemIsSelectAction(clone, false, i);
        auto* button = clone.GetComponent<engine::Button>();
        if (button == nullptr) throw std::invalid_argument("ScrollRectSelectInit: item " + clone.Name() + " has no button");
        // Clones are reused, so without this a second Refresh would leave two handlers and one tap
        // would select and deselect at once. It also drops a click handler that itemInit put on
        // this button, as itemInit has already run.
        button->onClick.Clear();
        button->onClick.Connect(engine::WhileAlive(*this, [this, i] {
            ToggleIndex(i);
        }));
    }
    if (confirmBtn) {
        confirmBtn->onClick.Clear();
        confirmBtn->onClick.Connect(engine::WhileAlive(*this, [this] {
            Confirm();
        }));
    }
    if (cancelBtn) {
        cancelBtn->onClick.Clear();
        cancelBtn->onClick.Connect(engine::WhileAlive(*this, [this] {
            Cancel();
        }));
    }
}

void ScrollRectSelectInit::Mark(int index, bool selected) {
    if (!itemIsSelectAction || index < 0 || index >= static_cast<int>(itemObjList.size())) return;
    if (engine::GameObject* clone = itemObjList[static_cast<std::size_t>(index)].Get()) itemIsSelectAction(*clone, selected, index);
}

void ScrollRectSelectInit::ToggleIndex(int index) {
    if (index < 0 || index >= DataCount()) throw std::out_of_range("ScrollRectSelectInit: no item " + std::to_string(index));
    // A second tap on a chosen index takes it out again.
    if (auto it = std::find(selectList.begin(), selectList.end(), index); it != selectList.end()) {
        Mark(index, false);
        selectList.erase(it);
        return;
    }
    // At the maximum the oldest choice makes room: with maxSelectNum 2, taps on 4, 1 and 7 give
    // [4], [4, 1] and [1, 7]. The check for an empty list keeps front() valid when maxSelectNum is
    // 0.
    if (shouldSelectMaxNum && static_cast<int>(selectList.size()) >= maxSelectNum && !selectList.empty()) {
        const int oldest = selectList.front();
        Mark(oldest, false);
        selectList.erase(selectList.begin());
    }
    selectList.push_back(index);
    Mark(index, true);
}

void ScrollRectSelectInit::SetSelectArray(const std::optional<std::vector<int>>& list) {
    if (!list) return;
    // Goes through ToggleIndex, so the maximum applies as it does for taps, an index outside the
    // data throws, and an index already chosen is switched off.
    for (int index : *list) ToggleIndex(index);
}

void ScrollRectSelectInit::Confirm() {
    const int selected = static_cast<int>(selectList.size());
    // A limited selection must be full, or hold the whole of a shorter list. With maxSelectNum 3,
    // two chosen out of 2 items pass, but two out of 5 go to onConfirmNoOkAction.
    const bool ok = !shouldSelectMaxNum || selected == maxSelectNum || (selected == DataCount() && DataCount() < maxSelectNum);
    const IndexAction& action = ok ? onConfirmOKAction : onConfirmNoOkAction;
    if (action) action(selectList);
}

void ScrollRectSelectInit::Cancel() {
    if (onCancelAction) onCancelAction(selectList);
}

// ---- GridLayoutGroupInit ----

void GridLayoutGroupInit::Refresh() {
    if (!dataArray) throw std::logic_error("GridLayoutGroupInit on " + GetGameObject().Name() + ": no data set before Refresh");
    if (itemObj) itemObj->SetActive(false);
    showingItemInitList.clear();
    const int n = static_cast<int>(dataArray->size());
    if (n > 0 && !itemObj) throw std::invalid_argument("GridLayoutGroupInit on " + GetGameObject().Name() + ": no item template");
    while (static_cast<int>(itemObjList.size()) < n) {
        itemObjList.emplace_back(&CloneUnder(GetWorld(), *itemObj, GetGameObject()));
    }
    for (int i = 0; i < static_cast<int>(itemObjList.size()); ++i) {
        engine::GameObject* clone = itemObjList[static_cast<std::size_t>(i)].Get();
        if (clone == nullptr) continue;
        if (i >= n) {
            clone->SetActive(false);
            continue;
        }
        const std::any& data = (*dataArray)[static_cast<std::size_t>(i)];
        // Unlike in ScrollRectInit, the item is active before itemInit and its controller run.
        clone->SetActive(true);
        if (itemInit) itemInit(*clone, data, i);
        if (createItemInitFunc) {
            // The controller is made and given its clone once per index, then kept; later
            // refreshes just call Update on it. objInitDic owns it, and showingItemInitList holds
            // plain pointers to those shown now.
            auto& slot = objInitDic[i];
            if (!slot) {
                slot = createItemInitFunc();
                if (!slot) throw std::logic_error("GridLayoutGroupInit: the item controller maker gave none");
                slot->Init(*clone);
            }
            slot->Update(data, i);
            showingItemInitList.push_back(slot.get());
        }
    }
}

engine::GameObject* GridLayoutGroupInit::GetItem(int index) const {
    // An index beyond the current data can still give a clone, a hidden one left from a longer
    // list.
    if (index < 0 || index >= static_cast<int>(itemObjList.size())) return nullptr;
    return itemObjList[static_cast<std::size_t>(index)].Get();
}

IGridLayoutGroupItemInit& GridLayoutGroupInit::GetItemInit(int index) const {
    auto it = objInitDic.find(index);
    if (it == objInitDic.end()) throw std::out_of_range("GridLayoutGroupInit: no item controller at " + std::to_string(index));
    return *it->second;
}

// ---- AutoSetContentHeight ----

void AutoSetContentHeight::Start() {
    if (!scrollRect) scrollRect = GetComponent<engine::ScrollRect>();
    if (!scrollRect) return;
    scrollHight = scrollRect->GetGameObject().GetComponent<engine::RectTransform>()->sizeDelta.y;
    content = scrollRect->content;
    if (content) contentHeight = content->sizeDelta.y;
    isPlay = true;
}

void AutoSetContentHeight::Update() {
    if (!scrollRect || !content) return;
    engine::GameObject* parent = scrollRect->GetGameObject().Parent();
    // While the parent is hidden, the content returns to the height and the scroll position to the
    // 1.0 it should open with.
    if (parent != nullptr && !parent->ActiveInHierarchy()) {
        isPlay = true;
        content->sizeDelta.y = contentHeight;
        scrollRect->SetNormalizedPosition({scrollRect->NormalizedPosition().x, 1.0f});
    }
    if (content->sizeDelta.y > scrollHight) isPlay = true;
    const engine::Vector2 n = scrollRect->NormalizedPosition();
    if (n.y > 0.0f && isPlay) {
        // Moves a fifth of the way to 0 per step: 1.0, 0.8, 0.64. Content taller than scrollHight
        // sets isPlay again each frame and so keeps moving; shorter content takes one step.
        scrollRect->SetNormalizedPosition({n.x, n.y + (0.0f - n.y) * 0.2f});
        isPlay = false;
    }
}

// ---- AutoSetTextSize ----

void AutoSetTextSize::Awake() {
    text = GetComponent<engine::Text>();
    textRect = GetComponent<engine::RectTransform>();
    if (!text || !textRect) throw std::invalid_argument("AutoSetTextSize on " + GetGameObject().Name() + ": needs a text and its rectangle");
    // Must be read before AutoSet changes the rectangle, as the modes that fix one axis build on
    // it.
    firstTextSizeDelta = textRect->sizeDelta;
    // The frames are left alone here because their offsets are not measured until the loop below.
    if (setPreferredSizeAwake) AutoSet(false);
    offsetSizeDeltaArray.clear();
    for (const auto& frame : referenceRectArray) {
        // An empty slot still gets an entry, so the offsets keep the same indices as the frames. A
        // 120 x 36 frame around a 100 x 20 text gives {20, 16}.
        const engine::Vector2 s = frame ? frame->sizeDelta : engine::Vector2{};
        offsetSizeDeltaArray.push_back({s.x - textRect->sizeDelta.x, s.y - textRect->sizeDelta.y});
    }
    if (referenceSetModeArray.size() < referenceRectArray.size()) referenceSetModeArray.resize(referenceRectArray.size(), ReferenceSetMode::WidthHeight);
    // -1 stands for no minimum on that axis. A list that is partly filled is refused below instead
    // of being padded.
    if (referenceMinSize.empty()) referenceMinSize.assign(referenceRectArray.size(), engine::Vector2{-1.0f, -1.0f});
    if (referenceMinSize.size() < referenceRectArray.size()) {
        throw std::invalid_argument("AutoSetTextSize on " + GetGameObject().Name() + ": referenceMinSize is shorter than the frames");
    }
}

void AutoSetTextSize::AutoSet(bool isSetReferenceRectTransform) {
    engine::FontLibrary& fonts = engine::FontLibrary::Default();
    float width = 0.0f;
    float height = 0.0f;
    if (isExtenWidthFirst) {
        // The width is capped first and the height follows from wrapping at it: a preferred 420
        // with maxWidth 300 is measured at 300.
        width = std::min(maxWidth, static_cast<float>(text->PreferredWidth()));
        textRect->sizeDelta = {width, textRect->sizeDelta.y};
        // Cut to whole units and at least 1, so an empty text doesn't ask for a wrap width of 0.
        const int wrapWidth = std::max(1, static_cast<int>(width));
        height = static_cast<float>(fonts.Measure(text->font, text->fontSize, text->text, wrapWidth).height);
    } else {
        height = std::min(maxHeight, static_cast<float>(text->PreferredHeight()));
        textRect->sizeDelta = {textRect->sizeDelta.x, height};
        width = static_cast<float>(text->PreferredWidth());
    }
    textRect->sizeDelta = {width, height};
    if (!isSetReferenceRectTransform) return;
    for (std::size_t i = 0; i < referenceRectArray.size(); ++i) {
        if (!referenceRectArray[i]) continue;
        referenceRectArray[i]->sizeDelta = CalculateRenferenceSize(*referenceRectArray[i], referenceMinSize[i], referenceSetModeArray[i]);
    }
}

engine::Vector2 AutoSetTextSize::CalculateRenferenceSize(const engine::RectTransform& referenceRect, engine::Vector2 minSize,
                                                         ReferenceSetMode mode) const {
    std::size_t k = 0;
    while (k < referenceRectArray.size() && referenceRectArray[k].Get() != &referenceRect) ++k;
    // Also throws for a known frame when Awake has not measured its offset yet.
    if (k == referenceRectArray.size() || k >= offsetSizeDeltaArray.size()) {
        throw std::invalid_argument(core::Format("不存在referenceRect {0}", referenceRect.GetGameObject().Name()));
    }
    const engine::Vector2 o = offsetSizeDeltaArray[k];
    const engine::Vector2 t = textRect->sizeDelta;
    const engine::Vector2 f = firstTextSizeDelta;
    const auto atLeast = [](float v, float min) { return min == -1.0f ? v : std::max(v, min); };
    switch (mode) {
        // With offset {20, 16}, a text grown from 100 x 20 to 180 x 40 gives a 200 x 56 frame, or
        // 220 x 56 if minSize.x is 220. OnlyWidth gives 200 x 36, as its height comes from the
        // first text size and ignores minSize.y.
        case ReferenceSetMode::WidthHeight: return {atLeast(t.x + o.x, minSize.x), atLeast(t.y + o.y, minSize.y)};
        case ReferenceSetMode::OnlyWidth: return {atLeast(t.x + o.x, minSize.x), f.y + o.y};
        case ReferenceSetMode::OnlyHeight: return {f.x + o.x, atLeast(t.y + o.y, minSize.y)};
    }
    throw std::invalid_argument(core::Format("不存在ReferenceSetMode： {0} 的模式的处理", static_cast<int>(mode)));
}

}  // namespace ui
