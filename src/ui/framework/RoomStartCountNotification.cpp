#include "ui/framework/RoomStartCountNotification.h"

#include <array>
#include <string_view>

#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui {

namespace {
// The template's widget list, bound by id as the generated bindings do (the generated ones sit
// above this library).
constexpr std::string_view kTemplate = "Prefab/UI/Notification/RoomStartCountNotification.prefab";
constexpr std::array<std::string_view, 1> kIds = {"count"};
}  // namespace

void RoomStartCountNotificationPart::Awake(engine::GameObject& panelObject) {
    WidgetBinder widgets(panelObject, kTemplate, "RoomStartCountNotification", kIds, "RoomStartCountNotification");
    countText_ = &widgets.Get<engine::Text>(0);
    widgets.Finish();
    if (engine::Text* t = countText_.Get()) t->text = "3";
}

void RoomStartCountNotificationPart::Show() {
    if (engine::Text* t = countText_.Get()) t->text = "3";
}

void RoomStartCountNotificationPart::OnShow() {
    auto& timers = core::VessaTimerManager::Instance();
    const engine::Ref<engine::Text> text = countText_;
    auto write = [text](const char* digit) {
        return [text, digit] {
            if (engine::Text* t = text.Get()) t->text = digit;
        };
    };
    timers.SetTimer(write("2"), 1.0f, 1, 0.0f);
    timers.SetTimer(write("1"), 2.0f, 1, 0.0f);
    timers.SetTimer(write("0"), 3.0f, 1, 0.0f);
    timers.SetTimer(
        [] {
            UINotificationUtil::HideNotification(UINotificationUtil::RoomStartCountNotification);
            UINotificationUtil::ShowRoomStartFailure(core::Utils::GetTranslationSafely("网络异常"));
        },
        kFailSeconds, 1, 0.0f);
}

void RoomStartCountNotificationHolder::Awake() {
    fixUIPanelArray = {std::make_shared<RoomStartCountNotificationPart>()};
    BaseUIPanel::Awake();
    for (const auto& part : fixUIPanelArray) part->Awake(GetGameObject());
}

void RoomStartCountNotificationHolder::Show() {
    BaseUIPanel::Show();
    for (const auto& part : fixUIPanelArray) part->Show();
}

void RoomStartCountNotificationHolder::OnShow() {
    // The first show of a new popup reaches the panel twice (the show and the panel's start):
    // the part hears it once, or it would set two sets of timers.
    const bool shown = isShow();
    BaseUIPanel::OnShow();
    if (shown) return;
    for (const auto& part : fixUIPanelArray) part->OnShow();
}

void RoomStartCountNotificationHolder::OnHide() {
    BaseUIPanel::OnHide();
    for (const auto& part : fixUIPanelArray) part->OnHide();
}

void RoomStartCountNotificationHolder::OnDestroy() {
    BaseUIPanel::OnDestroy();
    for (const auto& part : fixUIPanelArray) part->OnDestroy();
}

}  // namespace ui
