#pragma once
// Small components of authored UI objects: a text over a background copy of itself, a text
// whose marked runs get an outline, a bar sized by a value, the download screen's widgets, an
// image cycling through sprites, an image showing its animator's frames, a shaking widget, a
// widget following another object and a draggable item.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"


namespace ui {

class DoubleText : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<DoubleText>& f) { f.Add("bundleText", &DoubleText::bundleText); }
    engine::Ref<engine::Text> bundleText;  // the background copy
    std::string text();                    // the main text
    void SetText(const std::string& value); // both texts
    void SetColor(engine::Color fontColor, engine::Color fontBgColor);
    engine::Text& objText();  // std::invalid_argument when the object has no text

private:
    engine::Ref<engine::Text> _objText;
};

// "<outline>"..."</outline>" runs of the own text go to the outlined layer, the rest to the
// plain layer; each layer keeps the other's runs as invisible text so both lay out alike.
class OutlineRichText : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<OutlineRichText>& f) {
        f.Add("outlineText", &OutlineRichText::outlineText).Add("normalText", &OutlineRichText::normalText);
    }
    engine::Ref<engine::Text> outlineText;  // the object's own text
    engine::Ref<engine::Text> normalText;
    void SetOutlineRichText();
    // The two layers of a text: {outlined, plain}.
    static std::pair<std::string, std::string> Split(const std::string& text);
};

class CustomBar : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<CustomBar>& f) {
        f.Add("barRect", &CustomBar::barRect).Add("isHorizontal", &CustomBar::isHorizontal);
    }
    engine::Ref<engine::RectTransform> barRect;
    bool isHorizontal = true;
    float maxWidth = 0.0f;
    float maxHeight = 0.0f;
    bool isInit = false;
    void SetBar(float v);

protected:
    void Awake() override { InitSize(); }

private:
    void InitSize();
};

class UIBar final : public engine::Component {};

class DownloadPanel : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<DownloadPanel>& f) {
        f.Add("stateText", &DownloadPanel::stateText).Add("byteText", &DownloadPanel::byteText)
            .Add("progressText", &DownloadPanel::progressText).Add("slider", &DownloadPanel::slider);
    }
    static DownloadPanel* Instance() { return instance_; }
    engine::Ref<engine::Text> stateText;
    engine::Ref<engine::Text> byteText;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Slider> slider;

protected:
    void Awake() override { instance_ = this; }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline DownloadPanel* instance_ = nullptr;
};

class AutoChangeImageSprite : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<AutoChangeImageSprite>& f) {
        f.Add("spriteList", &AutoChangeImageSprite::spriteList).Add("timeEachSprite", &AutoChangeImageSprite::timeEachSprite);
    }
    std::vector<std::shared_ptr<const engine::Sprite>> spriteList;  // must not be empty
    float timeEachSprite = 0.03f;
    engine::Ref<engine::Image> image;
    float nextChangeTime = 0.0f;
    int curIndex = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void ShowNext();
};

// An image that shows the frames of the animator on its object: the animator itself draws only
// through a sprite renderer. A clip without frames leaves the image's sprite as it is, and when
// the frames stop the image gets back the picture it had before them.
class ImageFollowsAnimator final : public engine::Behaviour {
public:
    // Adds one to the object unless it has one.
    static void On(engine::GameObject& go);
    // The same for an object that holds only the animator: it gets an image of its own, drawn
    // only while a frame is shown (an image without a sprite would be a plain rectangle).
    static void WithOwnImage(engine::GameObject& go);
    // Shows the animator's frame at once (for a controller just given), so that the image does not
    // draw its former picture for a frame first; nothing on an object without a follower.
    static void Now(engine::GameObject& go);

protected:
    void Update() override;

private:
    void Follow();
    bool ownImage_ = false;
    std::shared_ptr<const engine::Sprite> shown_;  // the frame last put on the image
    std::shared_ptr<const engine::Sprite> own_;    // the image's picture under the frames
};

class UIShake : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<UIShake>& f) { f.Add("strengh", &UIShake::strengh); }
    float strengh = 10.0f;
    engine::Vector3 basePos{};

protected:
    void Start() override;
    void Update() override;
};

class TransformFollow : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TransformFollow>& f) { f.Add("followTransform", &TransformFollow::followTransform); }
    engine::Ref<engine::Transform> followTransform;

protected:
    void Update() override;
};

// One finger at a time drags the item; at the end it goes back to where the drag began.
class UIDragItem : public engine::Behaviour, public engine::IPointerHandler {
public:
    static constexpr int kNoPointer = -2147483648;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Canvas> parentCanvas;
    engine::Vector2 beginPos{};
    std::function<void(engine::Vector2)> onBeginDrag;
    std::function<void(engine::Vector2)> onDrag;
    std::function<void(engine::Vector2)> onEndDrag;
    int pointerId = kNoPointer;

    // The press begins the drag, the release ends it.
    bool OnPointerDown(const engine::PointerEvent& e) override;
    bool TakesDrag() const override { return true; }
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

protected:
    void Awake() override;

private:
    void FindCanvas();
};

}  // namespace ui
