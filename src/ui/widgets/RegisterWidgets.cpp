/*
 * Adds the engine's UI and rendering components and this library's widgets to the process-wide
 * component registry, pairing each C++ type with the text name it is looked up by. The work is one
 * flat list without conditions, and the registry from ComponentRegistry::Global() is the only
 * state it touches.
 */
#include "ui/widgets/RegisterWidgets.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenAnimation.h"
#include "ui/widgets/AutoLoadSprite.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/ListComponents.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UIRedImageHelper.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui {

void RegisterWidgetComponents() {
    auto& r = engine::ComponentRegistry::Global();
    // The string is what stored templates and scenes spell out, so it has to stay the same when a
    // C++ class is renamed; the compiler can't notice a mismatch between the two.
    r.Register<engine::RectTransform>("RectTransform");
    r.Register<engine::Canvas>("Canvas");
    r.Register<engine::Image>("Image");
    r.Register<engine::RectMask>("RectMask");
    r.Register<engine::Text>("Text");
    r.Register<engine::Outline>("Outline");
    r.Register<engine::Button>("Button");
    r.Register<engine::ScrollRect>("ScrollRect");
    r.Register<engine::SpriteRenderer>("SpriteRenderer");
    r.Register<engine::TweenAnimation>("TweenAnimation");
    r.Register<AutoLoadAtlas>("AutoLoadAtlas");
    r.Register<AutoLoadBigPicture>("AutoLoadBigPicture");
    r.Register<AutoLoadSprite>("AutoLoadSprite");
    r.Register<UIRedImageHelper>("UIRedImageHelper");
    r.Register<ScrollRectInit>("ScrollRectInit");
    // A derived widget needs an entry of its own: its DescribeFields first inherits the fields of
    // ScrollRectInit and then adds the buttons and the selection limits.
    r.Register<ScrollRectSelectInit>("ScrollRectSelectInit");
    r.Register<GridLayoutGroupInit>("GridLayoutGroupInit");
    r.Register<AutoSetContentHeight>("AutoSetContentHeight");
    r.Register<AutoSetTextSize>("AutoSetTextSize");
    r.Register<GlideSequence>("GlideSequence");
    r.Register<MyDropdown>("MyDropdown");
    r.Register<DoubleText>("DoubleText");
    r.Register<OutlineRichText>("OutlineRichText");
    r.Register<CustomBar>("CustomBar");
    r.Register<UIBar>("UIBar");
    r.Register<DownloadPanel>("DownloadPanel");
    r.Register<AutoChangeImageSprite>("AutoChangeImageSprite");
    r.Register<UIShake>("UIShake");
    r.Register<TransformFollow>("TransformFollow");
    r.Register<UIDragItem>("UIDragItem");
    r.Register<OutlineEx>("OutlineEx");
}

}  // namespace ui
