/*
 * Implements the behaviours of small UI widgets: layered texts, a bar, sprite cycling, followers,
 * a shake and a drag item. They work on references that are either assigned beforehand or looked
 * up on the object, then write straight into the text, image or rectangle found. A part that a
 * widget cannot work without is reported by an exception carrying the object's name, while
 * optional parts are skipped. The animated ones recompute their output in Update from state kept
 * between frames; the drag item is driven by press, drag and release events tied together by one
 * stored pointer id.
 */
#include "ui/widgets/Widgets.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/widgets/UtilsView.h"

namespace ui {

// ---- DoubleText ----

engine::Text& DoubleText::objText() {
    if (!_objText) _objText = GetComponent<engine::Text>();
    if (!_objText) throw std::invalid_argument("DoubleText on " + GetGameObject().Name() + ": the object has no text");
    return *_objText;
}

std::string DoubleText::text() { return objText().text; }

void DoubleText::SetText(const std::string& value) {
    objText().text = value;
    if (bundleText) bundleText->text = value;
}

void DoubleText::SetColor(engine::Color fontColor, engine::Color fontBgColor) {
    objText().color = fontColor;
    if (bundleText) bundleText->color = fontBgColor;
}

// ---- OutlineRichText ----

std::pair<std::string, std::string> OutlineRichText::Split(const std::string& text) {
    static constexpr std::string_view kOpen = "<outline>";
    static constexpr std::string_view kClose = "</outline>";
    const auto invisible = [](std::string_view run) { return "<color=#00000000>" + std::string(run) + "</color>"; };
    // For "a<outline>b</outline>c" the outlined layer becomes "<color=#00000000>a</color>b" and
    // the plain layer "a<color=#00000000>b</color>c".
    std::string outlined;
    std::string plain;
    std::size_t pos = 0;
    std::size_t start = text.find(kOpen);
    std::size_t restFrom = std::string::npos;
    while (start != std::string::npos) {
        // pos is the first character not yet given to a layer. Nothing lies between two adjoining
        // marks, and the test then avoids an empty colour tag.
        if (start > pos) {
            const std::string_view run(text.data() + pos, start - pos);
            outlined += invisible(run);
            plain += run;
        }
        const std::size_t end = text.find(kClose, start);
        if (end == std::string::npos) {
            restFrom = start;  // an unclosed mark stays in the plain layer as written
            break;
        }
        const std::size_t inner = start + kOpen.size();
        if (end > inner) {
            const std::string_view run(text.data() + inner, end - inner);
            outlined += run;
            plain += invisible(run);
        }
        pos = end + kClose.size();
        start = text.find(kOpen, pos);
    }
    // No unclosed mark was met, so the tail starts after the last closing mark. A text without
    // marks has pos 0 and goes whole to the plain layer.
    if (restFrom == std::string::npos) restFrom = pos;
    plain += text.substr(std::min(restFrom, text.size()));
    return {outlined, plain};
}

void OutlineRichText::SetOutlineRichText() {
    if (!outlineText) outlineText = GetComponent<engine::Text>();
    if (!outlineText || !normalText) {
        throw std::invalid_argument("OutlineRichText on " + GetGameObject().Name() + ": needs its own text and the plain layer");
    }
    // The marked text is read from outlineText and then overwritten there by its own layer. Assign
    // the marked text again before another call, or Split finds no marks and moves everything to
    // the plain layer.
    auto [outlined, plain] = Split(outlineText->text);
    outlineText->text = std::move(outlined);
    normalText->text = std::move(plain);
}

// ---- CustomBar ----

void CustomBar::InitSize() {
    // The full size is measured once only: SetBar overwrites sizeDelta, so a later measurement
    // would take a shortened bar for the full one.
    if (isInit) return;
    if (!barRect) barRect = GetComponent<engine::RectTransform>();
    if (!barRect) throw std::invalid_argument("CustomBar on " + GetGameObject().Name() + ": no bar rectangle");
    maxWidth = barRect->sizeDelta.x;
    maxHeight = barRect->sizeDelta.y;
    isInit = true;
}

void CustomBar::SetBar(float v) {
    // Lets SetBar be called before Awake has run. The value is a fraction and is not clamped: 0.25
    // on a bar 200 wide gives 50, and 1.5 gives 300.
    InitSize();
    barRect->sizeDelta = isHorizontal ? engine::Vector2{maxWidth * v, maxHeight} : engine::Vector2{maxWidth, maxHeight * v};
}

// ---- AutoChangeImageSprite ----

void AutoChangeImageSprite::Awake() {
    if (!image) image = GetComponent<engine::Image>();
}

void AutoChangeImageSprite::OnEnable() {
    curIndex = 0;
    ShowNext();
}

void AutoChangeImageSprite::Update() {
    // At most one step per frame. The next change is counted from the current time, so a long
    // frame delays the cycle and does not skip sprites.
    if (GetWorld().TimeSinceLevelLoad() >= nextChangeTime) ShowNext();
}

void AutoChangeImageSprite::ShowNext() {
    // Checked first because both the indexing and the modulo below need at least one sprite.
    if (spriteList.empty()) throw std::logic_error("AutoChangeImageSprite on " + GetGameObject().Name() + ": no sprites");
    if (image) image->sprite = spriteList[static_cast<std::size_t>(curIndex)];
    // curIndex names the sprite to show next; with three sprites it runs 0, 1, 2, 0.
    curIndex = (curIndex + 1) % static_cast<int>(spriteList.size());
    nextChangeTime = GetWorld().TimeSinceLevelLoad() + timeEachSprite;
}

// ---- ImageFollowsAnimator ----

void ImageFollowsAnimator::On(engine::GameObject& go) {
    if (go.GetComponent<ImageFollowsAnimator>() == nullptr) go.AddComponent<ImageFollowsAnimator>();
}

void ImageFollowsAnimator::WithOwnImage(engine::GameObject& go) {
    if (go.GetComponent<engine::Image>() == nullptr) {
        auto& image = go.AddComponent<engine::Image>();
        image.raycastTarget = false;
        image.preserveAspect = true;
        image.SetEnabled(false);
    }
    On(go);
    // On has made sure that the component exists. The flag is also set when the image was there
    // before, so Follow then switches that image on and off too.
    go.GetComponent<ImageFollowsAnimator>()->ownImage_ = true;
}

void ImageFollowsAnimator::Now(engine::GameObject& go) {
    if (auto* follower = go.GetComponent<ImageFollowsAnimator>()) follower->Follow();
}

void ImageFollowsAnimator::Update() { Follow(); }

void ImageFollowsAnimator::Follow() {
    auto* image = GetGameObject().GetComponent<engine::Image>();
    if (image == nullptr) return;
    const auto* animator = GetGameObject().GetComponent<engine::Animator>();
    auto frame = animator != nullptr ? animator->CurrentFrame() : nullptr;
    // With picture P and frames F1, F2, the first call keeps P in own_. On the second the image
    // still holds F1, which equals shown_, so P is not replaced by a frame.
    if (frame) {
        // A picture that is not our last frame is the code's own, which the frames stand over.
        if (image->sprite != shown_) own_ = image->sprite;
        image->sprite = frame;
        shown_ = std::move(frame);
    } else if (shown_) {
        // A sprite that other code has set since the last frame stays; only our own frame is
        // swapped back for the kept picture.
        if (image->sprite == shown_) image->sprite = own_;
        shown_.reset();
        own_.reset();
    }
    if (ownImage_) image->SetEnabled(shown_ != nullptr);
}

// ---- UIShake, TransformFollow ----

void UIShake::Start() { basePos = GetTransform().Position(); }

void UIShake::Update() {
    // The offset is added to basePos and not to the current position, so the shake never drifts.
    // Moving the object by other means lasts only until the next Update.
    const auto p = engine::Random::Engine().InsideUnitCircle();
    GetTransform().SetPosition(basePos + engine::Vector3{p.x * strengh, p.y * strengh, 0.0f});
}

void TransformFollow::Update() {
    if (followTransform) GetTransform().SetPosition(followTransform->Position());
}

// ---- UIDragItem ----

void UIDragItem::Awake() {
    rect = GetComponent<engine::RectTransform>();
    FindCanvas();
}

// The nearest scaled canvas above the item; without one (a popup under the UI root's plain
// canvas) the root canvas.
void UIDragItem::FindCanvas() {
    for (engine::GameObject* g = &GetGameObject(); g != nullptr; g = g->Parent()) {
        if (g->GetComponent<engine::CanvasScaler>() != nullptr) {
            parentCanvas = g->GetComponent<engine::Canvas>();
            return;
        }
    }
    parentCanvas = core::Utils::GetRootCanvas(GetTransform());
}

bool UIDragItem::OnPointerDown(const engine::PointerEvent& e) {
    if (!IsActiveAndEnabled() || !rect) return false;
    if (!parentCanvas) FindCanvas();
    // A second finger's press is answered with true but changes neither beginPos nor the pointer
    // id of the running drag.
    if (pointerId != kNoPointer) return true;  // one finger at a time
    pointerId = e.pointerId;
    // Stored before the handler runs, so a handler that moves the item does not change the place
    // it returns to.
    beginPos = rect->anchoredPosition;
    if (onBeginDrag) onBeginDrag(rect->Position());
    return true;
}

void UIDragItem::OnDrag(const engine::PointerEvent& e) {
    if (pointerId == kNoPointer || e.pointerId != pointerId || !rect || !parentCanvas) return;
    const engine::Vector2 p = core::Utils::GetScreenPosToCanvasWorldPos(*parentCanvas, e.position);
    rect->SetPosition(p);
    if (onDrag) {
        // Called through a copy: a handler may bind the item anew, which replaces this one.
        const auto drag = onDrag;
        drag(p);
    }
}

void UIDragItem::OnPointerUp(const engine::PointerEvent& e) {
    if (pointerId == kNoPointer || e.pointerId != pointerId || !rect) return;
    if (onEndDrag) {
        // Called through a copy: the drop may refresh the list that binds the item anew.
        const auto endDrag = onEndDrag;
        endDrag(rect->Position());
    }
    // Only after onEndDrag, which needs the position of the drop and not the home position.
    rect->anchoredPosition = beginPos;
    // The item followed the pointer: its rectangle goes back at once, not at the next layout
    // pass, so that what reads it this frame sees it home.
    if (engine::RectTransform* parent = rect->ParentRect()) rect->Layout(parent->CanvasRect());
    // Released last: while onEndDrag runs, the item still counts as held and a new press cannot
    // start a drag.
    pointerId = kNoPointer;
}

}  // namespace ui
